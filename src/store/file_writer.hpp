#pragma once
// The file writer: puts the whole record store into one data file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "format/sink.hpp"
#include "store/store.hpp"

namespace vornik {

// The HEDR file type for a target: 1 for *.ESM and *.omwgame, 32 for *.ESS, 0 otherwise (*.omwaddon
// among them); letter case ignored.
std::uint32_t fileTypeForPath(std::string_view path);

// The whole file image of the store, in the writer's order. total: the records read, header
// included; HEDR's record count becomes total - 1. Throws WriteError when a record cannot be
// written.
Bytes buildImage(const RecordStore& store, std::uint32_t total, std::uint32_t fileType);

// Puts the store's records into a sink in the writer's order, in pieces of a few megabytes so the
// output never needs a buffer the size of the file. Returns false when the sink failed; throws
// WriteError when a record cannot be written.
bool writeRecords(const RecordStore& store, std::uint32_t total, std::uint32_t fileType, FileSink& sink);

}  // namespace vornik
