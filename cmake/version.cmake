# The version resource of a delivered program or library, from the one
# version number of the project (SORAKANE_VERSION, top CMakeLists.txt).
#   sk_version_resource(<target> <file name> <VFT_APP|VFT_DLL> <Japanese description> <English description>)
function(sk_version_resource target file type descJa descEn)
  set(SK_RES_FILE ${file})
  get_filename_component(SK_RES_NAME ${file} NAME_WE)
  set(SK_RES_TYPE ${type})
  set(SK_RES_DESC_JA ${descJa})
  set(SK_RES_DESC_EN ${descEn})
  set(out ${CMAKE_BINARY_DIR}/generated/${SK_RES_NAME}_version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()
