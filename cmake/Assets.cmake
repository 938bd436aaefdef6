# Assets made at build time from Debian packages: MAINFONT.DAT from a console
# font. Programs and tests find them in VX_ASSETS_DIR.
set(VX_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets CACHE PATH
    "Where the build puts the generated assets (MAINFONT.DAT)")
# VGA shapes with the true double-line box characters first; the others fill
# in the accented letters and the Greek letters it lacks.
set(VX_CONSOLE_FONTS
    /usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz
    /usr/share/consolefonts/Uni2-VGA16.psf.gz
    /usr/share/consolefonts/Vietnamese-TerminusBoldVGA16.psf.gz
    CACHE STRING "The 8x16 console fonts (with Unicode tables) MAINFONT.DAT is made from")
add_compile_definitions(VX_ASSETS_DIR="${VX_ASSETS_DIR}")

if(TARGET vxfont)
  find_package(ZLIB REQUIRED)
  target_link_libraries(tool_vxfont PUBLIC ZLIB::ZLIB)
  add_custom_command(
    OUTPUT ${VX_ASSETS_DIR}/MAINFONT.DAT
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VX_ASSETS_DIR}
    COMMAND vxfont ${VX_ASSETS_DIR}/MAINFONT.DAT ${VX_CONSOLE_FONTS}
    DEPENDS vxfont ${VX_CONSOLE_FONTS}
    COMMENT "Making MAINFONT.DAT from console fonts"
    VERBATIM)
  add_custom_target(vx_assets ALL DEPENDS ${VX_ASSETS_DIR}/MAINFONT.DAT)
  install(FILES ${VX_ASSETS_DIR}/MAINFONT.DAT DESTINATION share/vorlix)
endif()

# The program's pictures (PIC\ and BGP\), drawn by vxassets into the same
# directory, so every program and test finds them beside MAINFONT.DAT.
if(TARGET vxassets)
  set(VX_PICTURE_STAMP ${VX_ASSETS_DIR}/PIC/MAIN_SW.PCX)
  add_custom_command(
    OUTPUT ${VX_PICTURE_STAMP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VX_ASSETS_DIR}
    COMMAND vxassets ${VX_ASSETS_DIR}
    DEPENDS vxassets
    COMMENT "Drawing the program's pictures"
    VERBATIM)
  add_custom_target(vx_pictures ALL DEPENDS ${VX_PICTURE_STAMP})
  if(TARGET vx_assets)
    add_dependencies(vx_pictures vx_assets)
  endif()
  install(DIRECTORY ${VX_ASSETS_DIR}/PIC ${VX_ASSETS_DIR}/BGP DESTINATION share/vorlix)
endif()
