# Checks the version resource of the Windows executables: what Explorer's
# file properties show, read back with windres.
#   cmake -DRC_COMPILER=...windres -DVERSION=1.2.3 -DFILES=a.exe;b.exe -P check-version-resource.cmake
cmake_minimum_required(VERSION 3.20)
# windres writes the numbers of the version as "1, 0, 0, 0".
string(REPLACE "." ", " numbers "${VERSION}")
foreach(file IN LISTS FILES)
  execute_process(COMMAND "${RC_COMPILER}" --input-format=coff --output-format=rc -i "${file}"
                  OUTPUT_VARIABLE rc RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${RC_COMPILER} cannot read the resources of ${file} (${result})")
  endif()
  get_filename_component(name "${file}" NAME)
  foreach(part "LANGUAGE 7, 1" "FILEVERSION ${numbers}, 0" "PRODUCTVERSION ${numbers}, 0"
          "VALUE \"FileVersion\", \"${VERSION}\"" "VALUE \"ProductVersion\", \"${VERSION}\""
          "VALUE \"ProductName\", \"QUARVENIK\"" "VALUE \"OriginalFilename\", \"${name}\""
          "VALUE \"FileDescription\", \"QUARVENIK " "VALUE \"Translation\", 0x407, 1252")
    string(FIND "${rc}" "${part}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${file}: the version resource lacks ${part}:\n${rc}")
    endif()
  endforeach()
  message(STATUS "${name}: version resource ${VERSION}")
endforeach()
