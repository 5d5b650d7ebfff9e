#pragma once

#include <string>
#include <vector>

namespace vx {

// The places a word table (vx.dat with its vx.ph) can come from.
struct DataPlaces {
  std::string named;                 // --data DIR; empty when none was named
  std::string user;                  // the user's own table directory; empty without a home
  std::vector<std::string> samples;  // where the installed sample pair may be, the first found wins
};

// This host's places: the user's directory under $XDG_DATA_HOME (else ~/.local/share; on
// Windows %APPDATA%), and the sample of the installed program (sample_places.h).
DataPlaces hostDataPlaces(std::string named);

// Where the compiled indexes of large word tables are kept: $XDG_CACHE_HOME/vx-dos, else
// ~/.cache/vx-dos (on Windows %LOCALAPPDATA%\vx-dos); empty without a home, and the indexes are
// then built at each start.
std::string indexCacheDirectory();

// The options the user keeps: $XDG_CONFIG_HOME/vx-dos/config, else ~/.config/vx-dos/config.
// The lines typed, when they are kept: $XDG_STATE_HOME/vx-dos/history, else
// ~/.local/state/vx-dos/history. Either is empty without a home.
std::string configFilePath();
std::string historyFilePath();

struct DataChoice {
  std::string directory;  // "." for the start directory
  std::string problem;    // why the user's directory could not be given a table; else empty
};

// The data directory, whose vx.dat and vx.ph the run reads: the named one, whether it holds them
// or not; else the start directory (the one the program was started in) when it holds a vx.dat;
// else the user's own, once given a copy of each of the sample's files it lacks, when it then
// holds a vx.dat. Else, and without a home, the start directory: the load then reports the
// missing vx.dat.
DataChoice chooseDataDirectory(const DataPlaces& places);

}  // namespace vx
