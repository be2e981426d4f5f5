# The client's build switches: each is a compile definition (defined only
# when on, as the scripts' symbols are) and a VornDef value.
set(VORN_BUILD_SWITCHES VORN_BUNDLE VORN_DEBUG VORN_TEST VORN_TESTAB VORN_TESTLANG VORN_KO_KR_TEST)
foreach(switch ${VORN_BUILD_SWITCHES})
  option(${switch} "Build switch ${switch}" OFF)
  if(${switch})
    add_compile_definitions(${switch})
  endif()
endforeach()
