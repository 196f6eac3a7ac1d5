# The page's own files beside the program: index.html, its scripts and style, the web app
# manifest and icons, and the service worker, all stamped with the page's version by
# assemble-page.py whenever the program or any of them changes.
function(stepfall_add_page_files program)
  set(web ${PROJECT_SOURCE_DIR}/web)
  set(own_files index.html offline.js game-keys.js touch-controls.js touch-controls.css
    pad.js layout.js manifest.webmanifest service-worker.js
    icons/stepfall-180.png icons/stepfall-192.png icons/stepfall-512.png)
  # A pad is read by the page's script, not handed to the game as a joystick.
  target_sources(${program} PRIVATE ${web}/NoJoystick.cpp)
  list(TRANSFORM own_files PREPEND ${web}/ OUTPUT_VARIABLE sources)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/page-assembled.stamp)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${web}/assemble-page.py ${STEPFALL_WEB_PAGE_DIR}
      ${PROJECT_VERSION} ${own_files}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${program} ${sources} ${web}/assemble-page.py
    COMMENT "Assembling the page and stamping its version")
  add_custom_target(stepfall_page ALL DEPENDS ${stamp})
endfunction()
