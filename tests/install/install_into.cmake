# cmake -DBUILD_DIR=... -DPREFIX=... -P install_into.cmake: an empty PREFIX, then
# cmake --install BUILD_DIR --prefix PREFIX, so nothing of an earlier run stays behind.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} --prefix ${PREFIX} failed: ${result}")
endif()
