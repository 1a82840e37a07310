# The packaging files state the version literally, as dpkg and AppStream read
# them; each must name the version of project(VERSION).
#   cmake -DVERSION=<x.y.z> -DPACKAGING=<packaging folder> -P check_packaging_version.cmake
set(expectations
  "changelog|^trelvix \\(${VERSION}\\) "
  "trelvix.1|^\\.TH TRELVIX 1 [0-9-]+ \"Trelvix ${VERSION}\""
  "trelvix.ru.1|^\\.TH TRELVIX 1 [0-9-]+ \"Трелвикс ${VERSION}\""
  "trelvix.metainfo.xml|<release version=\"${VERSION}\"")
set(faults 0)
foreach(expectation ${expectations})
  string(REPLACE "|" ";" parts "${expectation}")
  list(GET parts 0 name)
  list(GET parts 1 pattern)
  file(STRINGS "${PACKAGING}/${name}" matching ENCODING UTF-8 REGEX "${pattern}")
  if(NOT matching)
    message(SEND_ERROR "packaging/${name} does not name version ${VERSION}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
if(faults EQUAL 0)
  message(STATUS "every packaging file names version ${VERSION}")
endif()
