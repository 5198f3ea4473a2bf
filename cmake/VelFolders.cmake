# The subsystem folders in build order; each is added when it exists, so every issue adds its
# folder without touching this list.
set(VEL_FOLDERS
    foundation project app devices devices/transceivers insertion/base capture/layout coregen vendortool
    coregen/constraints coregen/vivado
    ui/coreinsertion insertion probe sigdb capture viewer/config viewer/panel viewer/views viewer/shell ui/debugging
    script import maintenance maintenance/bench probe/connection platform)

# vel_add_existing_subdirs(<base dir> <folders...>)
function(vel_add_existing_subdirs base)
  foreach(_f ${ARGN})
    if(EXISTS ${base}/${_f}/CMakeLists.txt)
      add_subdirectory(${base}/${_f})
    endif()
  endforeach()
endfunction()

# vel_add_all_subdirs(<base dir>): every direct subfolder of base that has a CMakeLists.txt.
function(vel_add_all_subdirs base)
  file(GLOB _dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${base}/*)
  list(SORT _dirs)
  foreach(_d ${_dirs})
    if(IS_DIRECTORY ${_d} AND EXISTS ${_d}/CMakeLists.txt)
      add_subdirectory(${_d})
    endif()
  endforeach()
endfunction()
