# Read by cpack before each package is built. Debian and lintian require a
# maintainer with an address; none is invented here, so a package is refused
# until the builder names one.
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "nadavex package: set NADAVEX_PACKAGE_MAINTAINER to \"Name <address>\"")
endif()
