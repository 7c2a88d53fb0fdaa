# Run by ctest (see CMakeLists.txt beside): installs the built engine into
# WORK_DIR/prefix and builds and runs the programs of CONSUMER_DIR against it,
# once through the CMake package and once through pkg-config.
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} COMMAND_ECHO STDOUT COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(config)
if(CONFIG)
  set(config --config ${CONFIG})
endif()
foreach(component Runtime Development)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component ${component} ${config})
endforeach()

# Warnings are errors: the installed headers must build cleanly in a caller.
set(flags "-Wall -Wextra -Werror ${FLAGS}")

# CMake: only the scratch prefix may provide the package.
set(build ${WORK_DIR}/cmake)
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${build} -G ${GENERATOR}
  -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_C_FLAGS=${flags} -DCMAKE_CXX_FLAGS=${flags}
  -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
file(STRINGS ${build}/CMakeCache.txt found REGEX "^tramix_DIR:")
if(NOT found MATCHES "${prefix}/")
  message(FATAL_ERROR "the package was found outside the scratch prefix: ${found}")
endif()
run(${CMAKE_COMMAND} --build ${build})
run(${build}/figure_c)
run(${build}/figure_cxx)

# pkg-config: only the installed tramix.pc is searched.
if(NOT PKG_CONFIG)
  message(FATAL_ERROR "pkg-config was not found when the build was configured")
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${prefix}/${LIBDIR}/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs tramix
  OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${PKG_CONFIG} --variable=libdir tramix
  OUTPUT_VARIABLE pc_libdir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(flags UNIX_COMMAND "${flags}")
set(build ${WORK_DIR}/pkg-config)
file(MAKE_DIRECTORY ${build})
run(${C_COMPILER} -std=c11 ${flags} ${CONSUMER_DIR}/figure.c ${pc_flags} -Wl,-rpath,${pc_libdir} -o ${build}/figure_c)
run(${CXX_COMPILER} -std=c++17 ${flags} ${CONSUMER_DIR}/figure.cpp ${pc_flags} -Wl,-rpath,${pc_libdir} -o ${build}/figure_cxx)
run(${build}/figure_c)
run(${build}/figure_cxx)
