/*
 * Frames each 8-byte command into a feature report with a leading zero report ID and a trailing
 * checksum, and builds the protocol's commands on SendFeatureCommand and one bulk sender. A read
 * command is followed by a feature read whose payload overwrites the command. A bulk send writes
 * one header feature report, then a fixed number of 64-byte output chunks, pausing after each.
 * Each write's outcome goes to the diagnostics.
 */
#include "service/report_protocol.h"

#include "settings/diag.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

uint8_t CommandChecksum(const uint8_t (&command)[kCommandSize]) {
    // An unsigned sum cannot overflow here: eight bytes reach at most 2040. For example, 02 FF 10
    // 01 00 00 00 00 sums to 0x112, its low byte 0x12 XOR 0xAA gives 0xB8.
    unsigned sum = 0;
    for (uint8_t c : command)
        sum += c;
    return static_cast<uint8_t>((sum & 0xFF) ^ 0xAA);
}

void FrameCommand(const uint8_t (&command)[kCommandSize], uint8_t (&report)[kFeatureReportSize]) {
    report[0] = 0;
    // Only seven command bytes fit before the checksum in the 9-byte report, so command[7] reaches
    // the keyboard only through the checksum sum.
    std::memcpy(report + 1, command, 7);
    report[8] = CommandChecksum(command);
}

bool SendFeatureCommand(HidTransport& device, uint8_t (&command)[kCommandSize]) {
    uint8_t report[kFeatureReportSize];
    FrameCommand(command, report);
    bool ok = device.FeatureWrite(report, sizeof report);
    // Only commands with the top bit set wait for an answer, here 0x80 and 0x81.
    if ((command[0] & kReadCommandBit) == 0)
        return ok;
    // The report is zeroed first, so a failed read copies zeros into the command.
    std::memset(report, 0, sizeof report);
    // The read is tried even when the write failed; ok stays true only if both succeeded.
    ok = device.FeatureRead(report, sizeof report) && ok;
    // Report bytes 1 to 8 replace the command, so command[1] and command[2] hold the first two
    // answer bytes and the report's last byte lands in command[7].
    std::memcpy(command, report + 1, kCommandSize);
    DiagPrintf(L"Buffer[1]:%02x,Buffer[2]:%02x.", report[1], report[2]);
    return ok;
}

std::wstring GetFwVersion(HidTransport& device) {
    uint8_t command[kCommandSize] = {kCmdFwVersion};
    SendFeatureCommand(device, command);
    wchar_t text[64];
    std::swprintf(text, 64, L"GetFwVersion:%02x.%02x\n", command[1], command[2]);
    DiagWrite(text);
    return text;
}

bool TryReadCurProfile(HidTransport& device, uint8_t& profile) {
    uint8_t command[kCommandSize] = {kCmdCurProfile};
    bool answered = SendFeatureCommand(device, command);
    DiagPrintf(L"ReadCurProfile:%02x\n", command[1]);
    if (answered)
        profile = command[1];
    return answered;
}

uint8_t ReadCurProfile(HidTransport& device) {
    uint8_t profile = 0;
    // The result is ignored: profile keeps its starting 0 when the keyboard does not answer.
    TryReadCurProfile(device, profile);
    return profile;
}

bool SendStartCommand(HidTransport& device) {
    uint8_t command[kCommandSize] = {kCmdStart, 0xFF, 0x10, 0x01};
    return SendFeatureCommand(device, command);
}

bool SendProfileCommand(HidTransport& device, uint8_t profile) {
    uint8_t command[kCommandSize] = {kCmdSetProfile, profile};
    return SendFeatureCommand(device, command);
}

bool SendPerformanceCommand(HidTransport& device, uint8_t pollingRate, uint8_t responseTime) {
    uint8_t command[kCommandSize] = {kCmdPerformance, 0, pollingRate, responseTime};
    return SendFeatureCommand(device, command);
}

namespace {

struct BulkTexts {
    const wchar_t* featureOk;
    const wchar_t* featureFailed;
    const wchar_t* outputOk;
    const wchar_t* outputFailed;
};

const BulkTexts kColourTexts = {
    L"SetMasterRGBLED10StageColor HidD_SetFeature 成功\r\n",
    L"SetMasterRGBLED10StageColor HidD_SetFeature 失败\r\n",
    L"SetMasterRGBLED10StageColor WriteFile 写文件成功\r\n",
    L"SetMasterRGBLED10StageColor WriteFile 写文件失败\r\n",
};
const BulkTexts kKeyMatrixTexts = {
    L"keymatrix HidD_SetFeature 成功\r\n",
    L"keymatrix HidD_SetFeature 失败\r\n",
    L"keymatrix WriteFile 写文件成功\r\n",
    L"keymatrix WriteFile 写文件失败\r\n",
};
const BulkTexts kMacroTexts = {
    L"SetTKeyMacro2KB HidD_SetFeature 成功\r\n",
    L"SetTKeyMacro2KB HidD_SetFeature 失败\r\n",
    L"SetTKeyMacro2KB WriteFile 写文件成功\r\n",
    L"SetTKeyMacro2KB WriteFile 写文件失败\r\n",
};

bool SendBulk(HidTransport& device, Pauser& pauser, const uint8_t (&header)[kCommandSize], int chunks,
              const uint8_t* payload, size_t payloadBytes, uint32_t pauseMs, const BulkTexts& texts) {
    uint8_t report[kFeatureReportSize];
    FrameCommand(header, report);
    bool all = device.FeatureWrite(report, sizeof report);
    DiagWrite(all ? texts.featureOk : texts.featureFailed);
    for (int k = 0; k < chunks; ++k) {
        uint8_t output[kOutputReportSize] = {};
        // Chunk k starts at byte 64k. A partial last chunk is zero-padded and a chunk wholly past
        // the payload is all zeros; for example, the 30 colour bytes fill the first 30 bytes of
        // their single chunk.
        size_t offset = kChunkSize * static_cast<size_t>(k);
        if (offset < payloadBytes)
            std::memcpy(output + 1, payload + offset, std::min(kChunkSize, payloadBytes - offset));
        bool ok = device.OutputWrite(output, sizeof output);
        DiagWrite(ok ? texts.outputOk : texts.outputFailed);
        // Every chunk is written even after a failure; the result only says whether each write
        // succeeded.
        all = all && ok;
        // A pause follows every chunk, the last included, so n chunks mean n pauses (10 × 50 ms
        // for the key matrix).
        pauser.Pause(pauseMs);
    }
    return all;
}

} // namespace

bool SendStageColorList(HidTransport& device, Pauser& pauser, const uint8_t (&colours)[kStageColorBytes]) {
    const uint8_t header[kCommandSize] = {kCmdStageColors, 0, 0, 0x1E};
    return SendBulk(device, pauser, header, 1, colours, sizeof colours, kColourPauseMs, kColourTexts);
}

bool SetKeyMatrix(HidTransport& device, Pauser& pauser, const uint8_t (&matrix)[kKeyMatrixBytes]) {
    DiagPrintf(L"SetKeyMatrix KeyMatrixBuffer:44:0x%02x 45:0x%02x 46:0x%02x 47:0x%02x \n", matrix[44],
               matrix[45], matrix[46], matrix[47]);
    const uint8_t header[kCommandSize] = {kCmdKeyMatrix, 0, 0, 0x0A};
    // 640 bytes are exactly 10 chunks.
    return SendBulk(device, pauser, header, 10, matrix, sizeof matrix, kChunkPauseMs, kKeyMatrixTexts);
}

bool SetDefineKeymatrix(HidTransport& device, Pauser& pauser, uint8_t profile, const uint8_t* table,
                        size_t tableBytes) {
    // At most 128 bytes are sent, which is two chunks; a shorter table leaves the rest zeros.
    size_t sent = std::min(tableBytes, kDefinitionBytes);
    uint8_t first[4] = {};
    // At most the table's size is copied, so a short table logs zeros rather than bytes beyond it.
    std::memcpy(first, table, std::min<size_t>(sent, 4));
    DiagPrintf(L"SetDefineKeymatrix Profile:%d DefKMBuffer:0x%02x 0x%02x 0x%02x 0x%02x \n", profile, first[0],
               first[1], first[2], first[3]);
    const uint8_t header[kCommandSize] = {kCmdDefinitions, profile, 0, 0x02};
    return SendBulk(device, pauser, header, 2, table, sent, kChunkPauseMs, kKeyMatrixTexts);
}

bool SetTKeyMacro2KB(HidTransport& device, Pauser& pauser, uint8_t profile, uint8_t slot, const uint8_t* body,
                     size_t bodyBytes) {
    // Profile and slot share one byte as profile * 6 + slot, the same layout as
    // apply_group::Macro; for example, profile 2, slot 3 gives 15.
    const uint8_t header[kCommandSize] = {kCmdMacroBody, 0, static_cast<uint8_t>(profile * 6 + slot), 0x02};
    return SendBulk(device, pauser, header, 2, body, std::min(bodyBytes, kMacroBodySentBytes), kChunkPauseMs,
                    kMacroTexts);
}
