# What the program loads only when it runs: Qt's plugins for its icons and
# pictures, the fonts its pages name, the scanner library and the desktop's
# opener. Nothing links against them, so a build without them succeeds and
# then shows blank buttons or fails one command at a time. Configure stops
# instead and names the Debian package (tools/setup.sh installs them all).
#
# MARROWDALE_CHECK_RUNTIME=OFF skips the checks, for a build whose program
# runs on another machine.

option(MARROWDALE_CHECK_RUNTIME "Check that what the program loads at run time is installed" ON)

set(_md_runtime_missing "")

macro(_md_runtime_gap text)
  list(APPEND _md_runtime_missing "${text}")
endmacro()

# The file an imported Qt plugin target stands for, or "" when the target is
# not known or its file is gone.
function(_md_plugin_file target out)
  set(_file "")
  # Qt's plugin packages are not loaded with the module they belong to here:
  # their configuration files sit beside Qt6Gui's and are read one by one.
  string(REPLACE "Qt6::" "Qt6" _package "${target}")
  if(NOT TARGET ${target})
    find_package(${_package} CONFIG QUIET PATHS "${Qt6Gui_DIR}" NO_DEFAULT_PATH)
  endif()
  if(TARGET ${target})
    get_target_property(_configs ${target} IMPORTED_CONFIGURATIONS)
    foreach(_config IN LISTS _configs)
      get_target_property(_loc ${target} IMPORTED_LOCATION_${_config})
      if(_loc AND EXISTS "${_loc}")
        set(_file "${_loc}")
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${_file}" PARENT_SCOPE)
endfunction()

if(MARROWDALE_CHECK_RUNTIME)
  # Qt plugins: the toolbar, tree and button icons are SVG; pictures are JPEG;
  # reports are written as TIFF pictures too.
  find_package(Qt6 ${Qt6_VERSION} QUIET COMPONENTS Svg)
  set(_md_plugins
      "Qt6::QSvgIconPlugin|Qt's SVG icon engine (iconengines/libqsvgicon.so) is missing: without it every icon of the toolbar, trees and buttons is blank|libqt6svg6 qt6-svg-dev"
      "Qt6::QSvgPlugin|Qt's SVG picture plugin (imageformats/libqsvg.so) is missing: the SVG icons cannot be read as pictures|libqt6svg6 qt6-svg-dev"
      "Qt6::QJpegPlugin|Qt's JPEG picture plugin (imageformats/libqjpeg.so) is missing: the notes' pictures are JPEG files|libqt6gui6 qt6-base-dev"
      "Qt6::QTiffPlugin|Qt's TIFF picture plugin (imageformats/libqtiff.so) is missing: reports are also written as TIFF pictures|qt6-image-formats-plugins")
  foreach(_entry IN LISTS _md_plugins)
    string(REPLACE "|" ";" _parts "${_entry}")
    list(GET _parts 0 _target)
    list(GET _parts 1 _what)
    list(GET _parts 2 _package)
    _md_plugin_file(${_target} _file)
    if(_file)
      message(STATUS "Run time: ${_target} at ${_file}")
    else()
      _md_runtime_gap("${_what} (Debian: ${_package})")
    endif()
  endforeach()

  # Fonts the About box, the details pages and the printed lists name:
  # Liberation Sans and Serif, and Arial, Helvetica and Times New Roman, which
  # fontconfig maps onto them.
  find_program(MARROWDALE_FC_LIST fc-list)
  foreach(_family "Liberation Sans" "Liberation Serif")
    set(_found FALSE)
    if(MARROWDALE_FC_LIST)
      execute_process(COMMAND ${MARROWDALE_FC_LIST} ":family=${_family}" family
                      OUTPUT_VARIABLE _fc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(_fc)
        set(_found TRUE)
      endif()
    else()
      string(REPLACE " " "" _stem "${_family}")
      find_file(_md_font_${_stem} NAMES ${_stem}-Regular.ttf
                PATHS /usr/share/fonts /usr/local/share/fonts
                PATH_SUFFIXES truetype/liberation2 truetype/liberation NO_DEFAULT_PATH NO_CACHE)
      if(_md_font_${_stem})
        set(_found TRUE)
      endif()
    endif()
    if(NOT _found)
      _md_runtime_gap("The font \"${_family}\" is missing: the details pages and printed lists name it (Debian: fonts-liberation2)")
    endif()
  endforeach()

  # The scanner library, opened when the scanner is first used.
  find_library(MARROWDALE_SANE_LIBRARY NAMES libsane.so.1)
  if(NOT MARROWDALE_SANE_LIBRARY)
    _md_runtime_gap("The scanner library libsane.so.1 is missing: pictures cannot be scanned (Debian: libsane1)")
  endif()

  # Help, web links and pictures open in the desktop's programs through it.
  find_program(MARROWDALE_XDG_OPEN xdg-open)
  if(NOT MARROWDALE_XDG_OPEN)
    _md_runtime_gap("xdg-open is missing: the user guide, web links and pictures open through it (Debian: xdg-utils)")
  endif()

  if(_md_runtime_missing)
    list(JOIN _md_runtime_missing "\n  - " _md_text)
    message(FATAL_ERROR
            "Marrowdale would build but not run as it should: what it loads at run time is missing.\n"
            "  - ${_md_text}\n"
            "Install the packages named (bash tools/setup.sh installs them all), or configure with "
            "-DMARROWDALE_CHECK_RUNTIME=OFF when the program will run on another machine.")
  endif()
endif()
