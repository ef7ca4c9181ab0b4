# cmake/Changelog.cmake on small changelogs: the releases it finds, and the entries it refuses.
#   cmake -DWORK_DIR=DIR -P changelog_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Changelog.cmake)
set(failures 0)

function(expect_changelog name text version expected_releases expected_error)
  file(WRITE ${WORK_DIR}/changelog "${text}")
  numora_read_changelog(${WORK_DIR}/changelog ${version} releases error)
  if(NOT releases STREQUAL expected_releases OR NOT error MATCHES "${expected_error}")
    message("FAIL (${name}): releases\n${releases}error \"${error}\"")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

set(two_entries "numora (0.2) unstable; urgency=medium

  * Counting to twenty; a fix for the menu.

 -- A Developer <a@numora.example>  Fri, 5 Feb 2027 09:30:00 +0000

numora (0.1) unstable; urgency=medium

  * First release.

 -- A Developer <a@numora.example>  Sun, 13 Dec 2026 12:00:00 +0000
")
expect_changelog("two entries, newest first" "${two_entries}" 0.2
  "    <release version=\"0.2\" date=\"2027-02-05\"/>\n    <release version=\"0.1\" date=\"2026-12-13\"/>\n" "^$")
expect_changelog("the project raised without an entry" "${two_entries}" 0.3
  "" "newest entry is version 0.2, the project is 0.3")
expect_changelog("an older entry is not the newest" "${two_entries}" 0.1
  "" "newest entry is version 0.2, the project is 0.1")
expect_changelog("no entry" "Nothing to see.\n" 0.1 "" "no entry")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} changelog cases failed")
endif()
message("cmake/Changelog.cmake: every case passed")
