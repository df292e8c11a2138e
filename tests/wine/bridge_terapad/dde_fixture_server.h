// A DDE server of the bridge tests' own (a separate program), for answers the
// viewer never gives: replies without a NUL or with an early one, refusals,
// and a record of the exact bytes that a poke or an execute carried.
#pragma once

inline constexpr char FIXTURE_SERVICE[] = "SkTeraPadFixture";
inline constexpr char FIXTURE_TOPIC[] = "Fixture";
inline constexpr char FIXTURE_PROGRAM[] = "bridge_terapad_dde_server.exe";
inline constexpr char FIXTURE_STALLED_EVENT[] = "Local\\SkTeraPadFixture.Stalled";
inline constexpr unsigned long FIXTURE_STALL_MS = 30000;

// Requests:
//   "nonul"     the three bytes "ABC", no NUL
//   "early"     the five bytes "AB", NUL, "CD"
//   "text"      "hello" and its NUL
//   "big"       300,000 bytes of 'x' and a NUL
//   "refuse"    no data (not processed)
//   "lastpoke"  "<item>|<length>|<hex of the bytes>" of the last poke
//   "lastexec"  "<length>|<hex of the bytes>" of the last execute
//   "pokelog"   every poke since the start, one line each:
//               "<item>|<length>|<1 taken, 0 refused>|<hex of the bytes>"
//   "pokesizes" the same lines without the hex
//   "requestlog" the name of every other request since the start, one a line
//   "stall"     sets the event FIXTURE_STALLED_EVENT, then answers nothing
//               for FIXTURE_STALL_MS (a server gone silent), then "late"
//   "__SorakaneExtensions__"  "bulk lengths live"; on FIXTURE_VIEWER_TOPIC
//               "__NOFILE__", as a viewer built only to the link protocol
// Pokes and executes are recorded and acknowledged, except the item or the
// command "refuse" (answered not processed). The execute "quit" ends the
// server; it also ends by itself after two minutes.
//
// On the topic FIXTURE_VIEWER_TOPIC the server stands for a viewer built
// only to the link protocol: it acknowledges the protocol's own pokes and
// refuses every other one (all recorded in the log).
inline constexpr char FIXTURE_VIEWER_TOPIC[] = "DazaRIR";

// On the topic FIXTURE_COUNTING_TOPIC it stands for a viewer that names the
// "counting" extension too ("bulk lengths live counting") and wants lengths
// counted as FIXTURE_COUNTING_RULES says; pokes as on FIXTURE_TOPIC.
inline constexpr char FIXTURE_COUNTING_TOPIC[] = "Counting";
inline constexpr char FIXTURE_COUNTING_RULES[] = "42x34 0";
