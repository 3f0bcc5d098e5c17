#pragma once
// libzip, which writes and reads the backups, loaded the first time a backup
// is made or opened (services/sharedlibrary.h).
#include <zip.h>

#include <QString>

#include "services/sharedlibrary.h"

namespace velmora {

struct ZipFunctions {
    VELMORA_FUNCTION(zip_open);
    VELMORA_FUNCTION(zip_close);
    VELMORA_FUNCTION(zip_discard);
    VELMORA_FUNCTION(zip_get_error);
    VELMORA_FUNCTION(zip_error_init_with_code);
    VELMORA_FUNCTION(zip_error_fini);
    VELMORA_FUNCTION(zip_error_code_zip);
    VELMORA_FUNCTION(zip_error_code_system);
    VELMORA_FUNCTION(zip_error_system_type);
    VELMORA_FUNCTION(zip_source_buffer);
    VELMORA_FUNCTION(zip_source_file);
    VELMORA_FUNCTION(zip_source_free);
    VELMORA_FUNCTION(zip_file_add);
    VELMORA_FUNCTION(zip_set_file_compression);
    VELMORA_FUNCTION(zip_file_set_mtime);
    VELMORA_FUNCTION(zip_register_progress_callback_with_state);
    VELMORA_FUNCTION(zip_register_cancel_callback_with_state);
    VELMORA_FUNCTION(zip_get_num_entries);
    VELMORA_FUNCTION(zip_get_name);
    VELMORA_FUNCTION(zip_stat_init);
    VELMORA_FUNCTION(zip_stat_index);
    VELMORA_FUNCTION(zip_file_get_external_attributes);
    VELMORA_FUNCTION(zip_compression_method_supported);
    VELMORA_FUNCTION(zip_fopen_index);
    VELMORA_FUNCTION(zip_fread);
    VELMORA_FUNCTION(zip_fclose);
};

// Its name, for messages and for ScopedLibraryRefusal.
LibraryName zipLibraryName();

// libzip's functions, loaded when first asked for; nothing when the library
// cannot be loaded, with the reason in *problem (missingLibraryText).
const ZipFunctions* zipLibrary(QString* problem = nullptr);

}  // namespace velmora
