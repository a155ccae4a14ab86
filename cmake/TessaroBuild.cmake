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

if(TESSARO_SANITIZE)
  # g++ leaves float-cast-overflow out of "undefined": a double outside an integer's
  # range converted to it would pass unnoticed.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow
                      -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# The Qt headers nearly every library source pulls in; precompiled once per target.
set(TESSARO_PCH_CORE <QObject> <QString> <QStringList> <QList> <QHash> <QVariant> <QJsonObject> <QJsonArray> <QJsonDocument> <QDateTime> <QLoggingCategory> <memory> <optional> <functional> <vector>)
set(TESSARO_PCH_WIDGETS ${TESSARO_PCH_CORE} <QWidget> <QLabel> <QPushButton> <QBoxLayout> <QPainter>)

# tessaro_add_library(<name> [SHARED] [WIDGETS] SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# Each folder of the tree is one target; it links exactly the lower targets it uses.
function(tessaro_add_library name)
  cmake_parse_arguments(ARG "SHARED;WIDGETS" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  if(ARG_SHARED)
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
      target_precompile_headers(${name} PRIVATE ${TESSARO_PCH_WIDGETS})
    else()
      target_precompile_headers(${name} PRIVATE ${TESSARO_PCH_CORE})
    endif()
  endif()
endfunction()
