# norvelta_add_asset_table(<target> EXPORT_DIR <dir> [DOWNLOADS_DIR <dir>])
#
# Packs every file of EXPORT_DIR (and DOWNLOADS_DIR under /downloads/) into a
# static library that defines norvelta::assets::embedded_asset_table(). The
# compressed blob is linked with .incbin; the library is rebuilt whenever a
# file of the folders changes (the glob is re-checked at every build).
function(norvelta_add_asset_table target)
  cmake_parse_arguments(ARG "" "EXPORT_DIR;DOWNLOADS_DIR" "" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${ARG_EXPORT_DIR}/*")
  if(ARG_DOWNLOADS_DIR)
    file(GLOB_RECURSE downloads CONFIGURE_DEPENDS "${ARG_DOWNLOADS_DIR}/*")
    list(APPEND inputs ${downloads})
  endif()
  add_custom_command(
    OUTPUT "${out}/assets.bin" "${out}/assets_table.cc" "${out}/assets_blob.S"
    COMMAND norvelta-pack "${ARG_EXPORT_DIR}" "${ARG_DOWNLOADS_DIR}" "${out}"
    DEPENDS norvelta-pack ${inputs}
    COMMENT "Packing ${ARG_EXPORT_DIR} into ${target}"
    VERBATIM)
  add_library(${target} STATIC "${out}/assets_table.cc" "${out}/assets_blob.S")
  set_source_files_properties("${out}/assets_blob.S" PROPERTIES OBJECT_DEPENDS "${out}/assets.bin")
  target_link_libraries(${target} PUBLIC norvelta_core)
  norvelta_warnings(${target})
endfunction()
