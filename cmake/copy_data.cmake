# Copies data/ into the program folder, leaving a bwd.cfg or options.ini that is already there
# alone: those files hold the player's saved settings and the operator's options.
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(file ${files})
    if((file STREQUAL "bwd.cfg" OR file STREQUAL "options.ini") AND EXISTS ${DEST}/${file})
        continue()
    endif()
    get_filename_component(dir ${DEST}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${SOURCE}/${file} ${DEST}/${file} ONLY_IF_DIFFERENT)
endforeach()
