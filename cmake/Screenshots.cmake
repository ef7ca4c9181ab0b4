# Makes the screenshots the AppStream metainfo names, from the simulator's captures of a scripted run
# on the compiled data files (run by the build as cmake -P, with SIMULATOR, ASSETS_TOOL, DATA_DIR,
# SCRIPT and OUTPUT_DIR set).
set(captures "2600:menu" "58200:penguins")

set(run_dir ${OUTPUT_DIR}/run)
file(REMOVE_RECURSE ${run_dir})
file(MAKE_DIRECTORY ${run_dir})
file(GLOB data_files ${DATA_DIR}/QIL*.DAT)
file(COPY ${data_files} DESTINATION ${run_dir})

set(snaps "")
foreach(capture IN LISTS captures)
  string(REPLACE ":" ";" parts ${capture})
  list(GET parts 0 ms)
  list(GET parts 1 name)
  list(APPEND snaps --snap ${ms}:${run_dir}/${name}.png)
endforeach()
execute_process(COMMAND ${SIMULATOR} --dir ${run_dir} --script ${SCRIPT} --autoplay right --until 70000 ${snaps} X
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the simulator's run for the screenshots ended with status ${status}, not 0 (see ${SCRIPT})")
endif()

foreach(capture IN LISTS captures)
  string(REGEX REPLACE "^[0-9]+:" "" name ${capture})
  execute_process(COMMAND ${ASSETS_TOOL} --screenshot ${run_dir}/${name}.png ${OUTPUT_DIR}/${name}.png
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "numora-assets could not make the screenshot ${name}.png")
  endif()
endforeach()
file(REMOVE_RECURSE ${run_dir})
