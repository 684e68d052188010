# Flags shared by every target of the project.

# The device's char is unsigned; code and data formats rely on it.
add_compile_options(-funsigned-char)

set(BOWSHOP_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(BOWSHOP_WERROR)
  list(APPEND BOWSHOP_WARNINGS -Werror)
endif()

if(BOWSHOP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# Our own targets get the warnings; third-party code compiled in (gtest, benchmark) does not.
function(bowshop_warnings target)
  target_compile_options(${target} PRIVATE ${BOWSHOP_WARNINGS})
endfunction()
