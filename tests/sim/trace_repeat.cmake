# Two runs with one seed must write the same event trace.
foreach(run a b)
  execute_process(COMMAND ${SIM} hands --seats 4 --count 40 --seed 11 --trace
                  OUTPUT_FILE ${OUT}/trace_${run}.txt RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "qm-sim run ${run} failed: ${rc}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/trace_a.txt ${OUT}/trace_b.txt
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the two traces differ")
endif()
