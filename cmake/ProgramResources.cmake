# The shipped files' resources, all from the project's one version (root CMakeLists.txt).

# tremo_version_resource(target DESCRIPTION FILE_NAME FILE_TYPE): the version information
# of one shipped file; FILE_TYPE is VFT_APP or VFT_DLL.
function(tremo_version_resource target description file_name file_type)
  set(FILE_DESCRIPTION ${description})
  set(FILE_NAME ${file_name})
  set(FILE_TYPE ${file_type})
  set(INTERNAL_NAME ${target})
  set(VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(VERSION_TEXT "${PROJECT_VERSION}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
endfunction()

# tremo_program_resources(target DESCRIPTION): version information and the application
# manifest (common controls 6, DPI awareness) of a shipped program.
function(tremo_program_resources target description)
  tremo_version_resource(${target} "${description}" ${target}.exe VFT_APP)
  set(PROGRAM_NAME ${target})
  set(PROGRAM_DESCRIPTION ${description})
  set(PROGRAM_VERSION_TEXT "${PROJECT_VERSION}")
  set(PROGRAM_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.manifest.in ${PROGRAM_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_program.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_program.rc)
endfunction()
