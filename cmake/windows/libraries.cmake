# The Windows build's libraries, from the cache's prefix (tools/build-windows):
# only their headers are needed, as on Debian, since the program loads their
# DLLs when first used. Targets of the same names as the Debian build's.
find_path(LIBZIP_INCLUDE_DIR zip.h REQUIRED)
add_library(PkgConfig::LIBZIP INTERFACE IMPORTED)
target_include_directories(PkgConfig::LIBZIP INTERFACE ${LIBZIP_INCLUDE_DIR})
find_library(LIBZIP_LIBRARY NAMES zip libzip)
target_link_libraries(PkgConfig::LIBZIP INTERFACE ${LIBZIP_LIBRARY})

find_path(LIBHEIF_INCLUDE_DIR libheif/heif.h REQUIRED)
add_library(PkgConfig::LIBHEIF INTERFACE IMPORTED)
target_include_directories(PkgConfig::LIBHEIF INTERFACE ${LIBHEIF_INCLUDE_DIR})

# Without Qt SVG the logo is drawn from a PNG made from its SVG, here on the
# building computer; the same picture, as an icon, marks the program's file.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/velmora.png
  COMMAND ${RSVG_CONVERT} -w 256 -h 256 -o ${CMAKE_BINARY_DIR}/velmora.png ${CMAKE_SOURCE_DIR}/app/velmora.svg
  DEPENDS ${CMAKE_SOURCE_DIR}/app/velmora.svg)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/velmora.ico
  COMMAND ${IMAGEMAGICK_CONVERT} ${CMAKE_BINARY_DIR}/velmora.png -define icon:auto-resize=256,64,48,32,16
          ${CMAKE_BINARY_DIR}/velmora.ico
  DEPENDS ${CMAKE_BINARY_DIR}/velmora.png)
file(WRITE ${CMAKE_BINARY_DIR}/windowsresources.qrc
  "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n  <file alias=\"velmora.png\">velmora.png</file>\n</qresource>\n</RCC>\n")
set_source_files_properties(${CMAKE_BINARY_DIR}/windowsresources.qrc PROPERTIES OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/velmora.png)
file(WRITE ${CMAKE_BINARY_DIR}/velmora.rc "IDI_ICON1 ICON \"velmora.ico\"\n")
set_source_files_properties(${CMAKE_BINARY_DIR}/velmora.rc PROPERTIES OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/velmora.ico)
enable_language(RC)
# The picture tests make HEIC photos with libheif itself.
find_library(LIBHEIF_LIBRARY NAMES heif libheif)
if(LIBHEIF_LIBRARY)
  target_link_libraries(PkgConfig::LIBHEIF INTERFACE ${LIBHEIF_LIBRARY})
endif()

# The agenda's calendar files: libical (built by tools/build-windows).
find_path(LIBICAL_INCLUDE_DIR libical/ical.h REQUIRED)
add_library(PkgConfig::LIBICAL INTERFACE IMPORTED)
target_include_directories(PkgConfig::LIBICAL INTERFACE ${LIBICAL_INCLUDE_DIR} ${LIBICAL_INCLUDE_DIR}/libical)
