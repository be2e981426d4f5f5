# Warnings for our own targets; third-party headers are included as SYSTEM.
add_library(vorn_warnings INTERFACE)
target_compile_options(vorn_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
