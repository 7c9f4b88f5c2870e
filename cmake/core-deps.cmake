# Libraries of the core beyond the common ones.
pkg_check_modules(BLKID REQUIRED IMPORTED_TARGET blkid)
target_link_libraries(velmor_core PUBLIC PkgConfig::BLKID)
