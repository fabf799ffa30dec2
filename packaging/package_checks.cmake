# Read by cpack before each package is built. Debian and lintian require a
# maintainer with an address; none is invented here, so a package is refused
# until the builder names one.
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "nadavex package: set NADAVEX_PACKAGE_MAINTAINER to \"Name <address>\"")
endif()
# The desktop metadata, the copyright file and --help name the repository
# and its issue tracker; a package of the placeholder would send its users
# nowhere, so the builder names the address the project is published at.
if(CPACK_NADAVEX_REPOSITORY_URL STREQUAL CPACK_NADAVEX_PLACEHOLDER_REPOSITORY_URL OR
   NOT CPACK_NADAVEX_REPOSITORY_URL MATCHES "^https?://[^/ ]+(/[^ ]*[^/ ])?$")
  message(FATAL_ERROR "nadavex package: set NADAVEX_REPOSITORY_URL to the project's address\n"
                      "(https://host/path, without a slash at the end; the placeholder "
                      "${CPACK_NADAVEX_PLACEHOLDER_REPOSITORY_URL} is refused)")
endif()
