// Serializer: records to and from files in the application's data directory, in three
// kinds (a binary object graph behind a checked header, XML, JSON), the keyed text
// transform for JSON files, and small file helpers.
//
// A record type R takes part by offering, next to its declaration, the two functions
//   bool EncodeRecord(const R&, Serializer::SerializeType, std::string& out, std::string& error);
//   bool DecodeRecord(std::string_view in, Serializer::SerializeType, R&, std::string& error);
// which turn the record into the kind's bytes (for Binary: the payload behind the header)
// and back. Every reader checks what it reads; a bad file gives an error text, never a
// crash, and file reads are capped at kMaxFileBytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

class Serializer {
 public:
  enum class SerializeType { Binary = 0, Xml = 1, Json = 2 };

  /// How a read ended.
  enum class ReadStatus { Ok = 0, Missing = 1, Damaged = 2 };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string error;  // why a present file could not be read
  };

  /// Largest file any reader accepts (a save record is a few kilobytes).
  static constexpr size_t kMaxFileBytes = 16u << 20;

  /// The data directory with a trailing "/" (the --data-dir or the per-user directory).
  static std::string persistentDataPath();

  /// Writes the object to persistentDataPath + fileName in the given kind; a JSON text is
  /// replaced by Encrypt(text, key) when the key is not empty. The file is replaced
  /// atomically. False (error logged) when the name is unsafe or the write fails.
  template <class T>
  static bool SerializeToPDP(const T& object, const std::string& fileName,
                             SerializeType type = SerializeType::Binary, const std::string& key = "");
  /// Reads a T from persistentDataPath + fileName; null when the file is missing (a warning
  /// when logIfFileNotExists) or can't be read as a record (error logged).
  template <class T>
  static std::unique_ptr<T> DeserializeFromPDP(const std::string& fileName,
                                               SerializeType type = SerializeType::Binary,
                                               const std::string& key = "",
                                               bool logIfFileNotExists = true,
                                               ReadResult* result = nullptr);

  /// The bytes a file of this kind holds for the object (binary: header and payload).
  template <class T>
  static bool Encode(const T& object, SerializeType type, const std::string& key, std::string& out,
                     std::string& error);
  /// Reads an object from the bytes of a file of this kind.
  template <class T>
  static bool Decode(std::string_view bytes, SerializeType type, const std::string& key, T& out,
                     std::string& error);

  /// Keyed transform: UTF-16LE bytes of the text, AES-256-CBC (PKCS#7) with key and vector
  /// from PBKDF2-HMAC-SHA1 over the key's UTF-8 bytes and the configured salt (1000
  /// rounds), as Base64 text. Empty text when the transform fails (error logged).
  static std::string Encrypt(const std::string& clearText, const std::string& EncryptionKey);
  /// The inverse; spaces in the text are read as "+". Empty text (error logged) when the
  /// text is not Base64, the key is wrong or the padding is bad.
  static std::string Decrypt(const std::string& cipherText, const std::string& EncryptionKey);
  /// As Decrypt, without logging: false and the reason on failure.
  static bool TryDecrypt(std::string_view cipherText, const std::string& EncryptionKey,
                         std::string& clearText, std::string& error);

  /// The 13-byte salt of the keyed transform, from the "save_settings" asset.
  static const std::vector<uint8_t>& EncryptionSalt();
  /// Replaces the salt (tests and fuzzing, which run without the asset).
  static void SetEncryptionSalt(std::vector<uint8_t> salt);

  /// The binary file form: a 20-byte header (magic "PGSV", format version, payload length,
  /// CRC-32 of the payload; little-endian) followed by the payload.
  static std::string WrapBinary(std::string_view payload);
  /// Checks the header and the checksum and gives the payload; false with the reason.
  static bool UnwrapBinary(std::string_view file, std::string_view& payload, std::string& error);
  static constexpr uint32_t kBinaryFormatVersion = 1;
  static constexpr size_t kBinaryHeaderBytes = 20;

  static bool FileExistsAtPDP(const std::string& fileName);
  static bool FileExistsAtPath(const std::string& absolutePath);
  static bool FileExistsAtPath(const std::string& directoryPath, const std::string& fileName);
  static bool DeleteFileAtPDP(const std::string& fileName);
  static bool DeleteFileAtPath(const std::string& absolutePath);
  static bool DeleteFileAtPath(const std::string& directoryPath, const std::string& fileName);
  /// The whole file as text; empty when it can't be read or is larger than kMaxFileBytes.
  static std::string LoadTextFileAtPath(const std::string& absolutePath);

  /// Reads a whole file, capped at kMaxFileBytes: Missing, Ok, or Damaged with the reason.
  static ReadStatus ReadFileBytes(const std::string& path, std::string& out, std::string& error);
  /// Replaces a file atomically (temporary file, sync, rename, directory sync).
  static bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string& error);
  /// A name inside the data directory: not empty, not absolute, no ".." part.
  static bool IsSafeFileName(const std::string& fileName);
  /// The kind as given, or Binary with "Serialization type is not found." logged when the
  /// value is none of the three.
  static SerializeType CheckedType(SerializeType type);
};

template <class T>
bool Serializer::Encode(const T& object, SerializeType type, const std::string& key, std::string& out,
                        std::string& error) {
  type = CheckedType(type);
  std::string body;
  if (!EncodeRecord(object, type, body, error)) return false;
  if (type == SerializeType::Binary) {
    out = WrapBinary(body);
  } else if (type == SerializeType::Json && !key.empty()) {
    out = Encrypt(body, key);
    if (out.empty() && !body.empty()) {
      error = "the text could not be encrypted";
      return false;
    }
  } else {
    out = std::move(body);
  }
  return true;
}

template <class T>
bool Serializer::Decode(std::string_view bytes, SerializeType type, const std::string& key, T& out,
                        std::string& error) {
  type = CheckedType(type);
  if (type == SerializeType::Binary) {
    std::string_view payload;
    if (!UnwrapBinary(bytes, payload, error)) return false;
    return DecodeRecord(payload, type, out, error);
  }
  if (type == SerializeType::Json && !key.empty()) {
    std::string clear;
    if (!TryDecrypt(bytes, key, clear, error)) return false;
    return DecodeRecord(std::string_view(clear), type, out, error);
  }
  return DecodeRecord(bytes, type, out, error);
}

template <class T>
bool Serializer::SerializeToPDP(const T& object, const std::string& fileName, SerializeType type,
                                const std::string& key) {
  if (!IsSafeFileName(fileName)) {
    engine::Log::Error("[Serializer]: refused to write outside the data directory: \"" + fileName + "\"");
    return false;
  }
  std::string bytes, error;
  std::string path = persistentDataPath() + fileName;
  if (!Encode(object, type, key, bytes, error) || !WriteFileBytes(path, bytes, error)) {
    engine::Log::Error("[Serializer]: could not write \"" + path + "\": " + error);
    return false;
  }
  return true;
}

template <class T>
std::unique_ptr<T> Serializer::DeserializeFromPDP(const std::string& fileName, SerializeType type,
                                                  const std::string& key, bool logIfFileNotExists,
                                                  ReadResult* result) {
  ReadResult local;
  ReadResult& r = result ? *result : local;
  r = {};
  if (!IsSafeFileName(fileName)) {
    r.status = ReadStatus::Damaged;
    r.error = "refused to read outside the data directory: \"" + fileName + "\"";
    engine::Log::Error("[Serializer]: " + r.error);
    return nullptr;
  }
  std::string path = persistentDataPath() + fileName;
  std::string bytes;
  r.status = ReadFileBytes(path, bytes, r.error);
  if (r.status == ReadStatus::Missing) {
    if (logIfFileNotExists) engine::Log::Warning("File at path : \"" + path + "\" does not exist.");
    return nullptr;
  }
  auto object = std::make_unique<T>();
  if (r.status == ReadStatus::Ok && !Decode(bytes, type, key, *object, r.error)) r.status = ReadStatus::Damaged;
  if (r.status == ReadStatus::Damaged) {
    engine::Log::Error(r.error);
    return nullptr;
  }
  return object;
}
