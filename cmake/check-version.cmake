# cmake -DVERSION=x.y.z -DUI=<ui folder> -P check-version.cmake
# Fails when ui/package.json or its lock names another version than the
# project's (CMake's project(VERSION) is the one source).
foreach(file package.json package-lock.json)
  file(READ ${UI}/${file} text)
  string(JSON found GET "${text}" version)
  if(NOT found STREQUAL VERSION)
    message(FATAL_ERROR "ui/${file} says version ${found}; the project is ${VERSION} (CMakeLists.txt)")
  endif()
endforeach()
if(EXISTS ${UI}/package-lock.json)
  file(READ ${UI}/package-lock.json text)
  string(JSON found GET "${text}" packages "" version)
  if(NOT found STREQUAL VERSION)
    message(FATAL_ERROR "ui/package-lock.json's root package says ${found}; the project is ${VERSION}")
  endif()
endif()
