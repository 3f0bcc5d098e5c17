/*
 * Ties the table of libzip functions to the shared library that provides them. zipLibrary hands
 * zipLibraryName and bindZip to one shared loader, and callers reach libzip through the table it
 * returns, after checking it for null.
 */
#include "copies/ziplibrary.h"

namespace velmora {

namespace {

// Stops at the first function that cannot be bound and returns false. A function added to
// ZipFunctions must be added here too, or its pointer is not bound.
bool bindZip(SymbolBinder& b, ZipFunctions& f) {
    return VELMORA_BIND(b, f, zip_open) && VELMORA_BIND(b, f, zip_close) && VELMORA_BIND(b, f, zip_discard) &&
           VELMORA_BIND(b, f, zip_get_error) && VELMORA_BIND(b, f, zip_error_init_with_code) &&
           VELMORA_BIND(b, f, zip_error_fini) && VELMORA_BIND(b, f, zip_error_code_zip) &&
           VELMORA_BIND(b, f, zip_error_code_system) && VELMORA_BIND(b, f, zip_error_system_type) &&
           VELMORA_BIND(b, f, zip_source_buffer) && VELMORA_BIND(b, f, zip_source_file) &&
           VELMORA_BIND(b, f, zip_source_free) && VELMORA_BIND(b, f, zip_file_add) &&
           VELMORA_BIND(b, f, zip_set_file_compression) && VELMORA_BIND(b, f, zip_file_set_mtime) &&
           VELMORA_BIND(b, f, zip_register_progress_callback_with_state) &&
           VELMORA_BIND(b, f, zip_register_cancel_callback_with_state) &&
           VELMORA_BIND(b, f, zip_get_num_entries) && VELMORA_BIND(b, f, zip_get_name) &&
           VELMORA_BIND(b, f, zip_stat_init) && VELMORA_BIND(b, f, zip_stat_index) &&
           VELMORA_BIND(b, f, zip_file_get_external_attributes) &&
           VELMORA_BIND(b, f, zip_compression_method_supported) && VELMORA_BIND(b, f, zip_fopen_index) &&
           VELMORA_BIND(b, f, zip_fread) && VELMORA_BIND(b, f, zip_fclose);
}

}  // namespace

LibraryName zipLibraryName() {
#ifdef Q_OS_WIN
    return {QStringLiteral("libzip"), {QStringLiteral("libzip.dll")}, {}};
#else
    // The versioned name is the one runtime packages install; plain "libzip.so" usually comes with
    // the development files.
    return {QStringLiteral("libzip"), {QStringLiteral("libzip.so.4")}, QStringLiteral("libzip4")};
#endif
}

const ZipFunctions* zipLibrary(QString* problem) {
    // Built on the first call and shared by later ones.
    static LibraryFunctions<ZipFunctions> functions(zipLibraryName(), bindZip);
    return functions.get(problem);
}

}  // namespace velmora
