#pragma once
// Diamond2 block cipher (128-bit blocks, 10 rounds, key-dependent S-boxes), its byte-stream mode
// with plain-text feedback, a string encryption with header and padding, and a text armour.

#include <QByteArray>
#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

namespace zk::storage {

// CRC-32 with the reflected polynomial 0xEDB88320, one step at a time and without the final
// inversion, as the key setup and the string header use it.
std::uint32_t crc32Step(std::uint32_t crc, std::uint8_t byte);
// Runs crc32Step over data starting from `crc`; no final inversion.
std::uint32_t crc32Update(std::uint32_t crc, QByteArrayView data);
// The usual CRC-32 (start 0xFFFFFFFF, final inversion), e.g. 0xCBF43926 for "123456789".
std::uint32_t crc32(QByteArrayView data);

// The 64 characters of the text armour: 8 digits, 24 capitals, 25 small letters and 7 punctuation
// marks, leaving out 0/O, 1/I/l and the "." that ends every armoured text.
inline constexpr char kArmourAlphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz!#$*+-=";

using TCipherBlock = std::array<std::uint8_t, 16>;
// [round 0..9][byte position 0..15][input byte 0..255]
using TSBox = std::array<std::array<std::array<std::uint8_t, 256>, 16>, 10>;

class TDiamond : public QObject {
    Q_OBJECT
    Q_PROPERTY(QByteArray Key READ Key WRITE SetKey)
    // Used in place of an empty key; one byte unless changed.
    Q_PROPERTY(QByteArray DefaultKey READ DefaultKey WRITE SetDefaultKey RESET ResetDefaultKey)

public:
    static constexpr int kRounds = 10;
    static const QByteArray kStandardDefaultKey;

    explicit TDiamond(QObject* parent = nullptr);
    ~TDiamond() override;

    QByteArray Key() const { return UserKey; }
    void SetKey(const QByteArray& user_key);

    QByteArray DefaultKey() const { return FDefaultKey; }
    void SetDefaultKey(const QByteArray& key) { FDefaultKey = key; }
    void ResetDefaultKey() { FDefaultKey = kStandardDefaultKey; }

    // Source of the millisecond tick count put into the string header; tests replace it.
    void SetTickSource(std::function<std::uint32_t()> source) { FTickSource = std::move(source); }

    void Burn();

    TCipherBlock EncryptBlock(const TCipherBlock& PlainText) const;
    TCipherBlock DecryptBlock(const TCipherBlock& CipherText) const;

    void CFBStart(const TCipherBlock& IV);
    // Encrypts / decrypts the first iSize bytes of Buffer (never more than it holds) in place.
    void CFBEncrypt(int iSize, QByteArray& Buffer);
    void CFBDecrypt(int iSize, QByteArray& Buffer);
    void CFBEncrypt(std::uint8_t* data, qsizetype size);
    void CFBDecrypt(std::uint8_t* data, qsizetype size);

    QByteArray EncryptAnsiString(const QByteArray& PlainText) const;
    QByteArray DecryptAnsiString(const QByteArray& CipherText) const;

    static QByteArray Base64Encode(const QByteArray& s);
    static QByteArray Base64Decode(const QByteArray& s);

    // Read-only views for tests of the key schedule.
    const TSBox& sBoxes() const { return *s; }
    const TSBox& inverseSBoxes() const { return *si; }

    // The bit permutation between rounds and its inverse.
    static TCipherBlock Permute(const TCipherBlock& x);
    static TCipherBlock InversePermute(const TCipherBlock& x);

private:
    void WipeUserKey();
    void MakeBoxes();
    int KeyRandom(int m);
    void MakeOneBox(int r, int p);

    QByteArray UserKey;
    QByteArray FDefaultKey = kStandardDefaultKey;
    // The boxes take 80 KiB; they live on the heap so instances can sit on any stack.
    std::unique_ptr<TSBox> s;
    std::unique_ptr<TSBox> si;
    TCipherBlock tcbPrevCipher{};
    TCipherBlock tcbPlain{};
    std::int32_t iECBPos = 0;
    std::function<std::uint32_t()> FTickSource;

    // Key-setup state shared by KeyRandom calls.
    std::uint32_t FAccum = 0;
    int FKeyIndex = 0;
    int FPrevRound = -1;
    int FPrevPos = -1;
};

// Encrypts / decrypts the whole stream in place with a fresh cipher keyed with `key`; the stream
// keeps its length. An empty stream is left alone. Returns false when the device could not be
// read or written completely.
bool EncryptStream(QIODevice& stream, const QByteArray& key);
bool DecryptStream(QIODevice& stream, const QByteArray& key);

} // namespace zk::storage
