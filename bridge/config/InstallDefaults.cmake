# Puts the default config.ini and log.properties into the program's folder
# only where none is there yet, so that a rebuild never undoes the user's
# settings. Run as: cmake -DDEFAULTS_DIR=<folder> -DTARGET_DIR=<folder> -P
foreach(name config.ini log.properties)
  if(NOT EXISTS "${TARGET_DIR}/${name}")
    file(COPY "${DEFAULTS_DIR}/${name}" DESTINATION "${TARGET_DIR}")
  endif()
endforeach()
