# Warnings for our own targets; third-party headers are included as SYSTEM.
add_library(vorn_warnings INTERFACE)
target_compile_options(vorn_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# Errors in the normal builds, which are clean. The sanitizer builds keep
# them as warnings: GCC 12 reports false positives there (std::regex under
# ASan prints maybe-uninitialized by the hundred).
if(VORN_SAN STREQUAL "")
  target_compile_options(vorn_warnings INTERFACE -Werror)
endif()
