#pragma once
// Temporary names. They are made inside a folder private to this process (made with mkdtemp, mode 0700, removed when
// the process ends), so that no other user can guess or take them.

#include <filesystem>

#include "platform/foundation/String.h"

// The process's private temporary folder inside the user's temporary folder; the empty path when it cannot be made.
std::filesystem::path LWPrivateTemporaryDirectory();

// A free path in the private temporary folder whose last component is "tavren_temp_<n>" with the smallest n from 0
// for which nothing exists, followed by "." and the extension when one is given. Nothing is created. The empty path
// when the folder cannot be made or the extension is not a safe file-name part.
std::filesystem::path generateUniqueTempFileNameWithExtension(const pf::String& extension = pf::String());
