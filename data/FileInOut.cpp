/*
 * Adds optional encryption to whole-text file access. The single-path forms split the path and
 * pass on to the directory-and-file forms, where text is encrypted before writing or decrypted
 * after reading.
 */
#include "data/FileInOut.h"

#include "util/TextCrypt.h"

std::optional<std::string> FileInOut::ReadFile(std::string_view path, bool isEncryption) {
    auto p = Util::FileInOut::Split(path);
    return ReadFile(p.dir, p.file, isEncryption);
}

std::optional<std::string> FileInOut::ReadFile(std::string_view dirPath, std::string_view filePath,
                                               bool isEncryption) {
    auto text = Util::FileInOut::ReadFile(dirPath, filePath);
    // A failed read returns here, so decryption only ever sees text that was really read.
    if (!text || !isEncryption) return text;
    return TextCrypt::AESDecrypt256(*text);
}

bool FileInOut::WriteFile(std::string_view path, std::string_view strWrite, bool isEncryption) {
    auto p = Util::FileInOut::Split(path);
    return WriteFile(p.dir, p.file, strWrite, isEncryption);
}

bool FileInOut::WriteFile(std::string_view dirPath, std::string_view filePath,
                          std::string_view strWrite, bool isEncryption) {
    if (!isEncryption) return Util::FileInOut::WriteFile(dirPath, filePath, strWrite);
    auto cipher = TextCrypt::AESEncrypt256(strWrite);
    // Leaving before the write means a failed encryption does not touch a file already there.
    if (!cipher) return false;
    return Util::FileInOut::WriteFile(dirPath, filePath, *cipher);
}
