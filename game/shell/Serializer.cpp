/*
 * Turns text and payload bytes into the forms kept on disk and back, and does the file work around
 * them. Writing goes from a record's bytes through WrapBinary or Encrypt to WriteFileBytes;
 * reading goes from ReadFileBytes through UnwrapBinary or TryDecrypt to the record's decoder, with
 * the header's templates choosing the route. Both directions must agree on the header layout, the
 * key derivation and the UTF-16 step, so a change on one side needs its match on the other. The
 * salt is the state kept between calls: it is set beforehand or loaded on first use.
 */
#include "game/shell/Serializer.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Assets.h"
#include "engine/core/Paths.h"
#include "engine/core/StoredSettings.h"

namespace {

// Four characters with no terminating zero, so every use has to pass the length 4.
constexpr char kMagic[4] = {'P', 'G', 'S', 'V'};
// Part of the stored format, as the salt is: with another count the same password gives another
// key, and existing encrypted texts no longer decrypt.
constexpr int kPbkdf2Rounds = 1000;
constexpr size_t kSaltBytes = 13;

// The single slot for the salt, filled by SetEncryptionSalt or by the first EncryptionSalt call.
// Empty means not loaded yet, so setting an empty vector makes the next use read the asset.
std::vector<uint8_t>& SaltOverride() {
  static std::vector<uint8_t> salt;
  return salt;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
// Reads up to 8 bytes, lowest first, and does no bounds check: the caller makes sure that at +
// bytes lies within s. The cast to uint8_t keeps a byte such as 0x80 from being sign-extended over
// the higher bytes.
uint64_t GetLE(std::string_view s, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t(uint8_t(s[at + size_t(i)])) << (8 * i);
  return v;
}

uint32_t Crc32(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    // zlib takes the length as a uInt, which can be narrower than size_t, so long input goes
    // through in pieces of at most 1 GiB with the running value carried along.
    uInt n = left > (1u << 30) ? (1u << 30) : uInt(left);
    crc = crc32(crc, p, n);
    p += n;
    left -= n;
  }
  return uint32_t(crc);
}

// UTF-8 to UTF-16LE bytes; a malformed sequence becomes U+FFFD.
std::string Utf8ToUtf16Le(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  auto put = [&](uint32_t u) {
    out.push_back(char(u & 0xFF));
    out.push_back(char((u >> 8) & 0xFF));
  };
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    size_t extra = 0;
    if (c < 0x80) cp = c;
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1Fu; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0Fu; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07u; extra = 3; }
    else { put(0xFFFD); ++i; continue; }
    // A sequence cut off by the end of the text is malformed; testing this first keeps the loop
    // below from reading past the end.
    bool ok = i + extra < s.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Only one byte is skipped, so decoding picks up again at the very next one: E2 82 followed by
    // "A" gives U+FFFD twice and then "A", and the letter is not lost.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { put(0xFFFD); ++i; continue; }
    i += extra + 1;
    if (cp >= 0x10000) {
      // Above U+FFFF the remaining 20 bits are split over two surrogates: U+1F600 leaves 0xF600,
      // which gives D83D and DE00.
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

// Appends one code point in one to four bytes, for example U+20AC as E2 82 AC. It doesn't check
// the value; Utf16LeToUtf8 replaces lone surrogates before calling it.
void PutUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

// UTF-16LE bytes to UTF-8; an unpaired surrogate or an odd last byte becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view b) {
  std::string out;
  out.reserve(b.size());
  size_t i = 0;
  auto unit = [&](size_t at) { return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8); };
  while (i + 1 < b.size()) {
    uint32_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < b.size()) {
      uint32_t lo = unit(i);
      // The second unit is consumed only when it completes the pair. Otherwise it stays in place
      // and the next turn decodes it on its own, so a lone high surrogate doesn't swallow the
      // character after it.
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        i += 2;
        PutUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        continue;
      }
    }
    PutUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  if (i < b.size()) PutUtf8(out, 0xFFFD);
  return out;
}

// Key (32 bytes) and vector (16 bytes) from the password and the salt.
bool DeriveKeyAndIv(const std::string& password, unsigned char (&keyIv)[48]) {
  const std::vector<uint8_t>& salt = Serializer::EncryptionSalt();
  // One derivation fills all 48 bytes, and Aes takes the first 32 as the key and the last 16 as
  // the vector. Both follow from password and salt alone, so nothing besides the cipher text has
  // to be stored.
  return PKCS5_PBKDF2_HMAC_SHA1(password.data(), int(password.size()), salt.data(), int(salt.size()),
                                kPbkdf2Rounds, int(sizeof keyIv), keyIv) == 1;
}

// AES-256-CBC with PKCS#7 padding, either way.
bool Aes(bool encrypt, const std::string& password, std::string_view in, std::string& out) {
  unsigned char keyIv[48];
  if (!DeriveKeyAndIv(password, keyIv)) return false;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return false;
  bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, keyIv, keyIv + 32, encrypt ? 1 : 0) == 1;
  // Padding adds 1 to 16 bytes, so 32 spare bytes hold the output of either direction; the resize
  // at the end cuts it to the real length.
  out.assign(in.size() + 32, '\0');
  int n1 = 0, n2 = 0;
  if (ok)
    ok = EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                          reinterpret_cast<const unsigned char*>(in.data()), int(in.size())) == 1;
  // Writes the last block after the n1 bytes already produced. When decrypting, the padding is
  // checked here, which is where a wrong key or damaged text normally shows up.
  if (ok) ok = EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  OPENSSL_cleanse(keyIv, sizeof keyIv);
  // A failure leaves out empty, so partly decrypted bytes never reach the caller.
  out.resize(ok ? size_t(n1 + n2) : 0);
  return ok;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::string Serializer::persistentDataPath() { return engine::Paths::persistentDataPath(); }

// A value outside the enum, such as one cast from an integer, matches no case and falls through to
// Binary. Encode and Decode both pass through here, so they treat such a value alike.
Serializer::SerializeType Serializer::CheckedType(SerializeType type) {
  switch (type) {
    case SerializeType::Binary:
    case SerializeType::Xml:
    case SerializeType::Json:
      return type;
  }
  engine::Log::Error("Serialization type is not found.");
  return SerializeType::Binary;
}

// The returned reference points at the shared slot, so a later SetEncryptionSalt changes what it
// shows.
const std::vector<uint8_t>& Serializer::EncryptionSalt() {
  std::vector<uint8_t>& salt = SaltOverride();
  if (!salt.empty()) return salt;
  // The salt is configuration, kept in the "save_settings" asset as hexadecimal text.
  const nlohmann::json& asset = engine::Assets::RequireJson("save_settings");
  // The contains test has to come before the lookup, because indexing a const JSON object with an
  // absent key is undefined.
  std::string hex = asset.is_object() && asset.contains("encryptionSalt") && asset["encryptionSalt"].is_string()
                        ? asset["encryptionSalt"].get<std::string>()
                        : std::string();
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> parsed;
  // The length test sits in the loop condition, so text of a wrong length yields no bytes and a
  // bad digit stops early; the one size check below catches both. Two digits make a byte: "0a"
  // gives 0 * 16 + 10 = 10.
  for (size_t i = 0; hex.size() == kSaltBytes * 2 && i < hex.size(); i += 2) {
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) break;
    parsed.push_back(uint8_t(hi * 16 + lo));
  }
  if (parsed.size() != kSaltBytes) {
    engine::Assets::Fatal("save_settings.json:1: \"encryptionSalt\" must be 13 bytes as 26 hexadecimal digits");
    parsed.assign(kSaltBytes, 0);
  }
  salt = std::move(parsed);
  return salt;
}

void Serializer::SetEncryptionSalt(std::vector<uint8_t> salt) { SaltOverride() = std::move(salt); }

std::string Serializer::Encrypt(const std::string& clearText, const std::string& EncryptionKey) {
  std::string cipher;
  // The UTF-16 text is a temporary that lives until the call returns, long enough for the view Aes
  // takes of it.
  if (!Aes(true, EncryptionKey, Utf8ToUtf16Le(clearText), cipher)) {
    engine::Log::Error("[Serializer]: the text could not be encrypted");
    return {};
  }
  // Four characters for every three bytes begun: "Hi" is 4 bytes of UTF-16, padded to a 16-byte
  // block, and 4 * ((16 + 2) / 3) = 24 characters. EVP_EncodeBlock also writes a closing zero,
  // which lands on the string's own terminator.
  std::string out(4 * ((cipher.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(cipher.data()), int(cipher.size()));
  out.resize(n > 0 ? size_t(n) : 0);
  return out;
}

bool Serializer::TryDecrypt(std::string_view cipherText, const std::string& EncryptionKey,
                            std::string& clearText, std::string& error) {
  clearText.clear();
  // The cap also keeps the sizes handed to OpenSSL as int well within range.
  if (cipherText.size() > kMaxFileBytes) {
    error = "the encrypted text is too long";
    return false;
  }
  // Base64 with spaces read as "+" (a "+" often turns into a space on its way through a
  // URL or a form); other white space is ignored.
  std::string b64;
  b64.reserve(cipherText.size());
  for (char c : cipherText) {
    if (c == ' ') b64.push_back('+');
    else if (c == '\n' || c == '\r' || c == '\t') continue;
    else b64.push_back(c);
  }
  size_t pad = 0;
  // At most two "=" are taken off; a third one stays in the text and fails the character check
  // below.
  while (!b64.empty() && b64.back() == '=' && pad < 2) {
    b64.pop_back();
    ++pad;
  }
  for (char c : b64)
    if (!IsBase64Char(c)) {
      error = "the encrypted text is not Base64";
      return false;
    }
  // The padding must be present and fit: 22 characters with two "=" pass, while the same 22
  // without them are refused.
  if ((b64.size() + pad) % 4 != 0 || (pad > 0 && b64.size() % 4 == 0) || b64.size() % 4 == 1) {
    error = "the encrypted text is not Base64";
    return false;
  }
  while (b64.size() % 4 != 0) b64.push_back('=');
  std::string cipher(b64.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(cipher.data()),
                          reinterpret_cast<const unsigned char*>(b64.data()), int(b64.size()));
  if (n < 0) {
    error = "the encrypted text is not Base64";
    return false;
  }
  // EVP_DecodeBlock counts the padding as zero bytes, so they come off here: 24 characters with
  // two "=" decode to 18 bytes, of which 16 are cipher text.
  cipher.resize(size_t(n) - pad);
  // Even an empty text encrypts to one full block of padding, so valid cipher text is at least 16
  // bytes long and a multiple of 16.
  if (cipher.empty() || cipher.size() % 16 != 0) {
    error = "the encrypted text has a wrong length";
    return false;
  }
  std::string clear;
  if (!Aes(false, EncryptionKey, cipher, clear)) {
    error = "the text could not be decrypted (wrong key or damaged text)";
    return false;
  }
  clearText = Utf16LeToUtf8(clear);
  return true;
}

// An empty result can mean a failure or a text that was empty to begin with; callers that must
// tell them apart use TryDecrypt.
std::string Serializer::Decrypt(const std::string& cipherText, const std::string& EncryptionKey) {
  std::string clear, error;
  if (!TryDecrypt(cipherText, EncryptionKey, clear, error)) {
    engine::Log::Error("[Serializer]: " + error);
    return {};
  }
  return clear;
}

// The fields start at offsets 0 (magic), 4 (version), 8 (length) and 16 (checksum), where
// UnwrapBinary reads them. A 5-byte payload makes a 25-byte file.
std::string Serializer::WrapBinary(std::string_view payload) {
  std::string out;
  out.reserve(kBinaryHeaderBytes + payload.size());
  out.append(kMagic, 4);
  PutU32(out, kBinaryFormatVersion);
  PutU64(out, payload.size());
  PutU32(out, Crc32(payload));
  out.append(payload);
  return out;
}

// The payload is a view into file and copies nothing, so the file's bytes must outlive it. It is
// already set when the checksum is compared, so use it only after a true result.
bool Serializer::UnwrapBinary(std::string_view file, std::string_view& payload, std::string& error) {
  if (file.size() < kBinaryHeaderBytes) {
    error = file.empty() ? "the file is empty" : "the file is shorter than its header";
    return false;
  }
  if (std::memcmp(file.data(), kMagic, 4) != 0) {
    error = "the file is not a save file (wrong magic)";
    return false;
  }
  uint64_t version = GetLE(file, 4, 4);
  if (version != kBinaryFormatVersion) {
    error = "the file has format version " + std::to_string(version) + ", this build reads " +
            std::to_string(kBinaryFormatVersion);
    return false;
  }
  uint64_t length = GetLE(file, 8, 8);
  // The subtraction can't wrap, since files shorter than the header were turned away above.
  if (length != file.size() - kBinaryHeaderBytes) {
    error = "the file is truncated or has trailing bytes (payload " + std::to_string(length) +
            " bytes, file holds " + std::to_string(file.size() - kBinaryHeaderBytes) + ")";
    return false;
  }
  payload = file.substr(kBinaryHeaderBytes);
  if (uint32_t(GetLE(file, 16, 4)) != Crc32(payload)) {
    error = "the file's checksum does not match its contents";
    return false;
  }
  return true;
}

bool Serializer::IsSafeFileName(const std::string& fileName) {
  if (fileName.empty() || fileName.front() == '/' || fileName.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // The "<=" gives the empty part after a final "/" its own turn, so "saves/" is refused. An empty
  // part in the middle, as in "a//b", passes, and so does a name like "a..b", since only a whole
  // ".." part counts.
  while (start <= fileName.size()) {
    size_t end = fileName.find('/', start);
    if (end == std::string::npos) end = fileName.size();
    std::string_view part(fileName.data() + start, end - start);
    if (part == ".." || (part.empty() && end == fileName.size())) return false;
    start = end + 1;
  }
  return true;
}

Serializer::ReadStatus Serializer::ReadFileBytes(const std::string& path, std::string& out,
                                                 std::string& error) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    // Missing leaves error empty, and LoadTextFileAtPath relies on that to stay silent about
    // absent files.
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
    error = "can't open \"" + path + "\": " + std::strerror(errno);
    return ReadStatus::Damaged;
  }
  char buf[1 << 14];
  size_t n;
  bool tooBig = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // Checked before appending, so out never grows past the cap. After Damaged it may still hold
    // the part read so far.
    if (out.size() + n > kMaxFileBytes) {
      tooBig = true;
      break;
    }
    out.append(buf, n);
  }
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (tooBig) {
    error = "\"" + path + "\" is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return ReadStatus::Damaged;
  }
  if (readError) {
    error = "can't read \"" + path + "\"";
    return ReadStatus::Damaged;
  }
  return ReadStatus::Ok;
}

bool Serializer::WriteFileBytes(const std::string& path, std::string_view bytes, std::string& error) {
  return engine::WriteFileAtomically(path, std::string(bytes), &error);
}

bool Serializer::FileExistsAtPDP(const std::string& fileName) {
  return IsSafeFileName(fileName) && FileExistsAtPath(persistentDataPath() + fileName);
}

bool Serializer::FileExistsAtPath(const std::string& absolutePath) {
  struct stat st{};
  // Directories and other special files count as absent, so DeleteFileAtPath leaves them alone
  // too.
  return ::stat(absolutePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Serializer::FileExistsAtPath(const std::string& directoryPath, const std::string& fileName) {
  return FileExistsAtPath(directoryPath + "/" + fileName);
}

bool Serializer::DeleteFileAtPDP(const std::string& fileName) {
  if (!IsSafeFileName(fileName)) {
    engine::Log::Error("[Serializer]: refused to delete outside the data directory: \"" + fileName + "\"");
    return false;
  }
  return DeleteFileAtPath(persistentDataPath() + fileName);
}

// False covers both a file that wasn't there and one that couldn't be removed.
bool Serializer::DeleteFileAtPath(const std::string& absolutePath) {
  if (!FileExistsAtPath(absolutePath)) return false;
  return ::unlink(absolutePath.c_str()) == 0;
}

bool Serializer::DeleteFileAtPath(const std::string& directoryPath, const std::string& fileName) {
  return DeleteFileAtPath(directoryPath + "/" + fileName);
}

std::string Serializer::LoadTextFileAtPath(const std::string& absolutePath) {
  std::string text, error;
  if (ReadFileBytes(absolutePath, text, error) != ReadStatus::Ok) {
    if (!error.empty()) engine::Log::Error("[Serializer]: " + error);
    return {};
  }
  return text;
}
