# Places the sample files of SRC below DST. A folder of SRC (DATA, TEMPLATE, OTHER) is copied whole,
# and only when DST has no such folder or it is empty: the program renames and moves what a user keeps
# there, so a file copied back beside it would show one debtor twice. A file directly below SRC is copied
# where DST has no file of that name.
file(GLOB entries RELATIVE ${SRC} ${SRC}/*)
foreach(e IN LISTS entries)
  if(IS_DIRECTORY ${SRC}/${e})
    file(GLOB present ${DST}/${e}/*)
    if(NOT present)
      file(COPY ${SRC}/${e} DESTINATION ${DST})
    endif()
  elseif(NOT EXISTS ${DST}/${e})
    file(COPY ${SRC}/${e} DESTINATION ${DST})
  endif()
endforeach()
