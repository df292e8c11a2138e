// Resource identifiers of the viewer. Resources with string names
// ("IDM_MENU", "IDM_CONTXMENU", "IDA_KEY", "TV_CROSS_CUR", "OPTIONDIALOG",
// "MYABOUT") are deliberately not defined here, so the resource compiler
// stores them by name.
#pragma once

#define IDB_TOOLBAR 301
#define IDI_APP 302
#define IDI_FILE 303
#define IDI_FOLDER 304
#define IDI_RANK1 305  /* 305 to 313: folders marked [1] to [9] */
#define IDI_RANK9 313

#define IDM_REBUILD 400
#define IDM_DELETE 401
#define IDM_JUMP 402
#define IDM_OPTION 403
#define IDM_EXIT 404
#define IDM_VERSION 405
#define IDM_HELP 406
#define IDM_COLLAPSEALL 407
#define IDM_FILEUP 408
#define IDM_FILEDOWN 409
#define IDM_EXPANDALL 410
#define IDM_EXPAND1 411
#define IDM_EXPAND2 412
#define IDM_EXPAND3 413
#define IDM_EXPAND4 414
#define IDM_EXPAND5 415
#define IDM_EXPAND6 416
#define IDM_EXPAND7 417
#define IDM_EXPAND8 418
#define IDM_EXPAND9 419
#define IDM_EXPAND0 420
#define IDM_REBUILDEXPAND0 430
#define IDM_REBUILDEXPAND1 431
#define IDM_REBUILDEXPAND2 432
#define IDM_REBUILDEXPAND3 433
#define IDM_REBUILDEXPAND4 434
#define IDM_REBUILDEXPAND5 435
#define IDM_REBUILDEXPAND6 436
#define IDM_REBUILDEXPAND7 437
#define IDM_REBUILDEXPAND8 438
#define IDM_REBUILDEXPAND9 439
/* Commands of the writer's tools, after the forty above */
#define IDM_COPYOUTLINE 440
#define IDM_FINDHEADING 441

/* Options dialog */
#define IDC_OPT_STARTKEY 100
#define IDC_OPT_HEADINGSTR 101
#define IDC_OPT_RANKCHAR 102
#define IDC_OPT_LBL_STARTKEY 103
#define IDC_OPT_LBL_F 104
#define IDC_OPT_LBL_HEADINGSTR 105
#define IDC_OPT_LBL_RANKCHAR 106
#define IDC_OPT_LBL_RANKNOTE 107
#define IDC_OPT_FONT 108
#define IDC_OPT_TEXTCOLOR 109
#define IDC_OPT_BACKCOLOR 111
#define IDC_OPT_LINECOLOR 113
#define IDC_OPT_UPDOWN 115
#define IDC_OPT_DEPTH 116
#define IDC_OPT_GRP_EDITOR 117
#define IDC_OPT_GRP_HEADING 118
#define IDC_OPT_GRP_TREE 119
#define IDC_OPT_ACTIVATE 120
#define IDC_OPT_LINK 121
#define IDC_OPT_TOPMOST 122
#define IDC_OPT_KEEPEXPANSION 123

/* About dialog */
#define IDC_ABOUT_LINK 201
#define IDC_ABOUT_CREDIT 202
#define IDC_ABOUT_VERSION 203
#define IDC_ABOUT_ICON 204
#define IDC_ABOUT_NAME 205

/* Heading search box */
#define IDC_SEARCH_TEXT 250
