// Seen only by the widget-free cores (store/, kinship/, copies/, print/): every
// header of QtSvg includes this one first, so that a core including any of
// them stops the build here.
#error "A widget-free core (store/, kinship/, copies/, print/) includes a header of QtSvg: keep windows, pictures and printing in the GUI library."
