# Copies data/ into the program folder, leaving a bwd.cfg that is already there alone:
# that file holds the player's saved settings.
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(file ${files})
    if(file STREQUAL "bwd.cfg" AND EXISTS ${DEST}/bwd.cfg)
        continue()
    endif()
    get_filename_component(dir ${DEST}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${SOURCE}/${file} ${DEST}/${file} ONLY_IF_DIFFERENT)
endforeach()
