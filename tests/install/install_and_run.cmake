# cmake -DBUILD_DIR=... -DWORK_DIR=... -DEXAMPLE_DIR=... -P install_and_run.cmake
#
# Installs BUILD_DIR into WORK_DIR/prefix, checks that exactly the four
# programs arrived in its bin folder, and runs tavro_virerudezudevava from
# there on a copy of the ethylene example in WORK_DIR/job.
set(prefix ${WORK_DIR}/prefix)
set(job ${WORK_DIR}/job)
file(REMOVE_RECURSE ${WORK_DIR})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ended with ${status}:\n${out}${err}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
set(expected bin/Vantor bin/qev_overlap bin/tavro_virerudezudevava bin/vantor_twostate)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()

file(MAKE_DIRECTORY ${job})
foreach(part dimer mon1 mon2)
  file(COPY ${EXAMPLE_DIR}/${part}.log ${EXAMPLE_DIR}/${part}.fchk DESTINATION ${job})
endforeach()
execute_process(COMMAND ${prefix}/bin/tavro_virerudezudevava -inp dimer.log mon1.log mon2.log
                WORKING_DIRECTORY ${job} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed tavro_virerudezudevava ended with ${status}:\n${out}${err}")
endif()
file(READ ${job}/VH-one.inf hole)
file(READ ${job}/VL-one.inf electron)
if(NOT hole STREQUAL "   395.922 meV\n" OR NOT electron STREQUAL "   523.164 meV\n")
  message(FATAL_ERROR "couplings of the installed program: ${hole}${electron}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
