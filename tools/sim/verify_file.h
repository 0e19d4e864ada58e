#pragma once
// The file zintra-verify and zintra --replay read, made from a scenario and the round it ran: the
// scenario's round setup as it stands (seeds, colours, settings, scene) and the replay record the
// round stored. It is what a server would build from its own round data and the client's record.
#include <string>

#include <nlohmann/json.hpp>

namespace zintra::sim {

// `scenarioText` is the scenario file (already read as a scenario), `gameVideo` the record its
// run stored (RunScenario's). The setup is copied member by member from the file rather than
// rebuilt from parsed values, so the verifier reads exactly what the simulator read.
nlohmann::ordered_json VerifyRecord(const std::string& scenarioText, const std::string& gameVideo);

// Writes the record as one line of JSON to `path` (replacing it). False, with a reason naming the
// file, when it cannot be written.
bool WriteVerifyFile(const nlohmann::ordered_json& record, const std::string& path, std::string& error);

}  // namespace zintra::sim
