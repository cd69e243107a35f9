// The campaign file on arbitrary bytes: what parses serializes and parses
// again to the same fields, and a file of the exact size of its records
// comes back byte for byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "campaign/campaign_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mt::game;
    CampaignHeader header;
    std::vector<RosterEntry> entries;
    if (!parseCampaign(data, size, header, entries)) {
        if (size >= kCampaignHeaderSize) std::abort();
        return 0;
    }
    if (entries.size() != campaignEntryCount(size) || entries.size() > 40) std::abort();
    std::vector<uint8_t> out;
    serializeCampaign(header, entries, out);
    if (out.size() != kCampaignHeaderSize + kCampaignEntrySize * entries.size()) std::abort();
    if (size == out.size() && !std::equal(out.begin(), out.end(), data)) std::abort();
    CampaignHeader again;
    std::vector<RosterEntry> againEntries;
    if (!parseCampaign(out.data(), out.size(), again, againEntries)) std::abort();
    if (!(again == header) || againEntries != entries) std::abort();
    if (campaignName(header).size() > header.name.size()) std::abort();
    // The load refuses what its judges name; a file of whole records, at most
    // 40, is never refused for its size.
    campaignDamage(header, entries);
    if (size == out.size() && !campaignSizeDamage(size).empty()) std::abort();
    return 0;
}
