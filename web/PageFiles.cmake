# The page's own files beside the program: index.html with its scripts and style written
# in, the web app manifest and icons, and the service worker (listed in assemble-page.py),
# all stamped with the page's version by assemble-page.py whenever the program or any of
# them changes.
function(stepfall_add_page_files program)
  set(web ${PROJECT_SOURCE_DIR}/web)
  # A pad is read by the page's script, not handed to the game as a joystick.
  target_sources(${program} PRIVATE ${web}/NoJoystick.cpp)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${web}/assemble-page.py --list
    OUTPUT_VARIABLE own_files OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  list(TRANSFORM own_files PREPEND ${web}/ OUTPUT_VARIABLE sources)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/page-assembled.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${web}/assemble-page.py ${STEPFALL_WEB_PAGE_DIR}
      ${PROJECT_VERSION}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${program} ${sources} ${web}/assemble-page.py
    COMMENT "Assembling the page and stamping its version")
  add_custom_target(stepfall_page ALL DEPENDS ${stamp})
endfunction()
