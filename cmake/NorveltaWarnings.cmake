# Warnings are errors for our own code; third-party headers come in as system headers.
function(norvelta_warnings target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Werror>)
endfunction()
