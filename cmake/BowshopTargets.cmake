# Helpers that let each area add its sources by dropping files into its folder.

# Include paths and libraries every piece of the module's code sees.
add_library(bowshop_common INTERFACE)
target_include_directories(bowshop_common INTERFACE
  ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/libraries/dslib/include
  ${CMAKE_SOURCE_DIR}/platform/include
  ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(bowshop_common INTERFACE
  standin Boost::boost PkgConfig::GLIBMM PkgConfig::GLESV1 PkgConfig::UNITTESTPP ZLIB::ZLIB Threads::Threads m)

define_property(GLOBAL PROPERTY BOWSHOP_MODULE_LIBS
  BRIEF_DOCS "static libraries linked into the module"
  FULL_DOCS "every static library of platform/, the engine and the game, in creation order")

# bowshop_static_lib(<name> <dir>): a position-independent static library of every C/C++ source
# below <dir>, compiled with hidden visibility so that the module exports only what it marks.
function(bowshop_static_lib name dir)
  cmake_parse_arguments(arg "FLAT" "" "" ${ARGN})
  if(arg_FLAT)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  endif()
  list(FILTER srcs EXCLUDE REGEX "/include/")
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  # Unity batches: most of a source's compile time is the headers it shares with its neighbours.
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    UNITY_BUILD OFF UNITY_BUILD_BATCH_SIZE 8)
  target_link_libraries(${name} PUBLIC bowshop_common)
  bowshop_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY BOWSHOP_MODULE_LIBS ${name})
endfunction()
