# Installed layout, relative to the prefix:
#   bin/        kelvara-cli, Kelvara and the window module libkelvara_gui.so,
#               which the programs load from their own folder
#   lib/        libkelvara_core.so, libkelvara_api.so, libkelvara_reports.so and
#               the drawing kit libkelvara_drawing.so, found through the
#               programs' and modules' run paths, and the off-screen
#               drawing module libkelvara_offscreen.so, which the scripting
#               library loads from its own folder, and the PDF module
#               libkelvara_report_pdf.so and the figure module
#               libkelvara_figures.so, which the report library loads alike
#   resources/  the program's resources, beside the folder of its code
# The run paths keep the reference LAPACK and BLAS folders as in the build.
install(TARGETS kelvara-cli Kelvara RUNTIME DESTINATION ${KELVARA_INSTALL_BINDIR})
install(TARGETS kelvara_core kelvara_api kelvara_reports LIBRARY DESTINATION ${KELVARA_INSTALL_LIBDIR})
if(TARGET kelvara_offscreen)
  install(TARGETS kelvara_offscreen LIBRARY DESTINATION ${KELVARA_INSTALL_LIBDIR})
endif()
if(TARGET kelvara_report_pdf)
  install(TARGETS kelvara_report_pdf LIBRARY DESTINATION ${KELVARA_INSTALL_LIBDIR})
endif()
if(TARGET kelvara_drawing)
  install(TARGETS kelvara_drawing LIBRARY DESTINATION ${KELVARA_INSTALL_LIBDIR})
endif()
if(TARGET kelvara_figures)
  install(TARGETS kelvara_figures LIBRARY DESTINATION ${KELVARA_INSTALL_LIBDIR})
endif()
if(TARGET kelvara_gui)
  set_target_properties(kelvara_gui PROPERTIES INSTALL_RPATH "$ORIGIN/../${KELVARA_INSTALL_LIBDIR}")
  install(TARGETS kelvara_gui LIBRARY DESTINATION ${KELVARA_INSTALL_BINDIR})
endif()
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/resources)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${KELVARA_INSTALL_RESOURCEDIR})
endif()
