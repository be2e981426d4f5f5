# The client layer: one library over its subsystem folders.
set(VORN_CLIENT_DIRS core script res platform net ui audio render)
set(VORN_CLIENT_SOURCES)
foreach(dir ${VORN_CLIENT_DIRS})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND VORN_CLIENT_SOURCES ${found})
endforeach()
if(VORN_CLIENT_SOURCES)
  add_library(vorn_client STATIC ${VORN_CLIENT_SOURCES})
  target_include_directories(vorn_client PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(vorn_client
    PUBLIC kiln fmt::fmt nlohmann_json::nlohmann_json Threads::Threads
    PRIVATE vorn_warnings vorn_asio PkgConfig::CURL PkgConfig::LZ4 PkgConfig::LIBZIP ZLIB::ZLIB OpenSSL::Crypto)
  foreach(lib lbind quarl vorn_ext)
    if(TARGET ${lib})
      target_link_libraries(vorn_client PUBLIC ${lib})
    endif()
  endforeach()
endif()

# VornConf's built-in server base URLs (each ending in "/"), chosen per build.
set(VORN_DEFAULT_BACK_DOMAIN "https://api.vorn.example/" CACHE STRING "Built-in back-end base URL")
set(VORN_DEFAULT_RES_DOMAIN "https://cdn.vorn.example/" CACHE STRING "Built-in content (CDN) base URL")
set(VORN_DEFAULT_UPLOAD_DOMAIN "https://upload.vorn.example/" CACHE STRING "Built-in upload base URL")
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/core/vorn_conf.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  VORN_DEFAULT_BACK_DOMAIN="${VORN_DEFAULT_BACK_DOMAIN}"
  VORN_DEFAULT_RES_DOMAIN="${VORN_DEFAULT_RES_DOMAIN}"
  VORN_DEFAULT_UPLOAD_DOMAIN="${VORN_DEFAULT_UPLOAD_DOMAIN}")
