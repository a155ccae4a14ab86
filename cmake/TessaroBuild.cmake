# Shared build settings and the one-line helpers every folder uses.
include_guard(GLOBAL)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers defeat ccache unless it is told which differences to ignore.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra -Wpedantic)
if(TESSARO_WERROR)
  add_compile_options(-Werror)
endif()
add_compile_definitions(QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_URL_CAST_FROM_STRING)

# A debug build links every library into each of a hundred test programs, and
# their uncompressed debug sections came to over 10 GB, more than a build
# machine may have free. Compressed, the same information takes about a third;
# gdb and the sanitizers' stack traces read it as before.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

if(TESSARO_SANITIZE)
  # g++ leaves float-cast-overflow out of "undefined": a double outside an integer's
  # range converted to it would pass unnoticed.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow
                      -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# The Qt headers nearly every library source pulls in. Each set is precompiled
# once, by a host target of its own, and every library reuses that result: a
# precompiled header of these is nearly 200 MB in a debug build, and one per
# library filled the build's disk. Reuse works because every library compiles
# with the same flags and none of the definitions that differ between them
# (QT_NETWORK_LIB and the like) is read by these headers; a mismatch would not
# pass silently, as -Winvalid-pch under -Werror fails the build.
set(TESSARO_PCH_CORE <QObject> <QString> <QStringList> <QList> <QHash> <QVariant> <QJsonObject> <QJsonArray> <QJsonDocument> <QDateTime> <QLoggingCategory> <memory> <optional> <functional> <vector>)
set(TESSARO_PCH_WIDGETS ${TESSARO_PCH_CORE} <QWidget> <QLabel> <QPushButton> <QBoxLayout> <QPainter>)

# Call once from the top level, after the global compile options are final.
function(tessaro_add_precompiled_headers)
  set(source ${CMAKE_BINARY_DIR}/tessaro_pch_host.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Only here to own the shared precompiled headers.\n")
  add_library(tessaro_pch_core STATIC ${source})
  target_link_libraries(tessaro_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(tessaro_pch_core PRIVATE ${TESSARO_PCH_CORE})
  add_library(tessaro_pch_widgets STATIC ${source})
  target_link_libraries(tessaro_pch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(tessaro_pch_widgets PRIVATE ${TESSARO_PCH_WIDGETS})
  set_target_properties(tessaro_pch_core tessaro_pch_widgets PROPERTIES AUTOMOC OFF)
endfunction()

# tessaro_add_library(<name> [SHARED] [WIDGETS] SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# Each folder of the tree is one target; it links exactly the lower targets it uses.
function(tessaro_add_library name)
  cmake_parse_arguments(ARG "SHARED;WIDGETS" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  # The test build makes every library shared: linked statically, each of its
  # hundred test programs carried its own sanitized copy of everything below it.
  if(ARG_SHARED OR TESSARO_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  # A target sees only the headers of itself and what it links, so a wrong
  # dependency arrow fails at compile time, not just at link time.
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  list(LENGTH ARG_SOURCES source_count)
  if(source_count GREATER 2)
    if(ARG_WIDGETS)
      target_precompile_headers(${name} REUSE_FROM tessaro_pch_widgets)
    else()
      target_precompile_headers(${name} REUSE_FROM tessaro_pch_core)
    endif()
  endif()
endfunction()
