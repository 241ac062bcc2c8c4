#pragma once
// The JSON form of a data file in the session: opening one (its records read into the store, its
// code page and its header's file type taken for the session's) and saving the store as one.

#include <string>
#include <string_view>

#include "app/file_reading.hpp"
#include "app/session.hpp"
#include "tools/json.hpp"

namespace vornik {

// Whether a path names the JSON form of a data file: it ends in ".json", letter case ignored.
bool isJsonPath(std::string_view path);

// Reads the JSON form at path into the store (cleared first), as readFile reads a data file: the
// records it describes, each as its writer puts it, read by their families' readers. The unknown
// records it names are kept without asking. page: set to the code page its texts were converted
// to. The result's Total is the Header's record count and the header.
FileRead readJsonFile(const std::string& path, RecordStore& store, const JsonReadOptions& json,
                      const ReadOptions& options, const platform::ImageOptions& image, CodePage& page);

// Open of a JSON form (the request's path, read by readJsonFile), logged as Open logs. Once it is
// read the session's code page is the JSON's, and the file type its Header names is the one a
// save to another JSON form keeps.
bool openJson(Session& s, OpenRequest request, const JsonReadOptions& json);

// Save As into the JSON form at path, through the replacing writer: every record as Save would
// write it to the file loaded (its name's file type, the Total), logged as Save As logs.
bool saveAsJson(Session& s, const std::string& path, bool compact);

}  // namespace vornik
