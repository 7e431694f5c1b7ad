# What `cmake --install` puts under the prefix for hosts of the kit:
#   lib/liborrery.so.<version> (or liborrery.a)     the kit
#   include/orrery/<layer>/*.h                      its headers (platform/version.h made by
#                                                   the build)
#   lib/cmake/Orrery/                               find_package(Orrery 0.2): Orrery::Orrery,
#                                                   Orrery::orrery-defs, orrery_add_definitions
#   lib/pkgconfig/orrery.pc                         the same for pkg-config
# The programs (orrery-editor, orrery-defs, orrery-rtf) install themselves from apps/.
include(CMakePackageConfigHelpers)

set(ORRERY_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orrery)

set(export_targets orrery)
if(TARGET orrery-defs)
  list(APPEND export_targets orrery-defs)
endif()
install(TARGETS ${export_targets} EXPORT OrreryTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT ORRERY_GENERATED_INCLUDE)
  message(FATAL_ERROR "ORRERY_GENERATED_INCLUDE is not set")
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ ${ORRERY_GENERATED_INCLUDE}/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orrery FILES_MATCHING PATTERN "*.h")
install(EXPORT OrreryTargets NAMESPACE Orrery:: DESTINATION ${ORRERY_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OrreryConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/OrreryConfig.cmake INSTALL_DESTINATION ${ORRERY_CMAKE_DIR})
# 0.2.x satisfies a request for 0.2; 0.3 does not (the interface may change before 1.0).
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/OrreryConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/OrreryConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/OrreryConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/OrreryDefinitions.cmake
        DESTINATION ${ORRERY_CMAKE_DIR})

# The .pc file finds the prefix from where it lies, so an installed tree can be moved.
file(RELATIVE_PATH ORRERY_PC_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ORRERY_PC_PREFIX "${ORRERY_PC_PREFIX}")
# The kit's headers use Qt's, whether the library is shared or static.
set(ORRERY_PC_REQUIRES "Qt6Widgets Qt6Gui Qt6Core")
configure_file(${CMAKE_CURRENT_LIST_DIR}/orrery.pc.in ${CMAKE_CURRENT_BINARY_DIR}/orrery.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orrery.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
