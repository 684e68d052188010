# Writes the cases of GLES11_GetEnum from the system's OpenGL ES 1.1 header, so that every name is
# spelled as the header spells it. Taken: the core block and the OES palette-format and read-format
# blocks. Where the header gives one value several names the primitive names win (0 is GL_POINTS,
# 1 is GL_LINES); otherwise the first name wins. Version and extension markers are not enumerants,
# and the clear buffer bits (256, 1024, 16384) are masks with no entry.
find_file(BOWSHOP_GLES_HEADER GLES/gl.h HINTS ${GLESV1_INCLUDE_DIRS} REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${BOWSHOP_GLES_HEADER} ${CMAKE_CURRENT_LIST_FILE})

set(gles_blocks GL_VERSION_ES_CM_1_0 GL_OES_compressed_paletted_texture GL_OES_read_format)
set(gles_primitives GL_POINTS GL_LINES GL_LINE_LOOP GL_LINE_STRIP GL_TRIANGLES GL_TRIANGLE_STRIP
  GL_TRIANGLE_FAN)
set(gles_masks 256 1024 16384)

file(STRINGS ${BOWSHOP_GLES_HEADER} gles_lines)
set(block "")
set(gles_values "")
foreach(line IN LISTS gles_lines)
  if(line MATCHES "^#ifndef[ \t]+(GL_[A-Za-z0-9_]+)")
    set(block ${CMAKE_MATCH_1})
  elseif(line MATCHES "^#endif")
    set(block "")
  elseif(line MATCHES "^#define[ \t]+(GL_[A-Z0-9_]+)[ \t]+(0x[0-9A-Fa-f]+|[0-9]+)[ \t]*$")
    set(name ${CMAKE_MATCH_1})
    set(text ${CMAKE_MATCH_2})
    if(NOT block IN_LIST gles_blocks OR name MATCHES "^GL_VERSION_")
      continue()
    endif()
    math(EXPR value "${text}")
    if(value IN_LIST gles_masks)
      continue()
    endif()
    if(DEFINED gles_name_${value})
      if(name IN_LIST gles_primitives AND NOT gles_name_${value} IN_LIST gles_primitives)
        set(gles_name_${value} ${name})
      endif()
      continue()
    endif()
    set(gles_name_${value} ${name})
    list(APPEND gles_values ${value})
  endif()
endforeach()

list(SORT gles_values COMPARE NATURAL)
list(LENGTH gles_values gles_count)
set(gles_cases "// Generated from ${BOWSHOP_GLES_HEADER}: ${gles_count} enumerants. Do not edit.\n")
foreach(value IN LISTS gles_values)
  math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(APPEND gles_cases "case ${hex}u: return \"${gles_name_${value}}\";\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/sdk/gles11_enum_names.inc CONTENT "${gles_cases}")
