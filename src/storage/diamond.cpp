/*
 * Implements the cipher declared in diamond.h. SetKey turns the user key into a CRC-driven
 * pseudo-random stream (KeyRandom). MakeBoxes draws one 256-byte permutation per round and byte
 * position from that stream and inverts each one. EncryptBlock and DecryptBlock run the rounds
 * over those boxes. The CFB methods share tcbPrevCipher, tcbPlain and iECBPos across calls, and
 * SetKey restarts them from an all-zero IV. The string, armour and stream functions are built on
 * the block methods.
 */
#include "storage/diamond.h"

#include <QDeadlineTimer>
#include <QIODevice>

#include <cstring>

namespace zk::storage {

namespace {

// Builds the reflected CRC-32 table at compile time: entry n is byte n after eight
// shift-and-conditional-xor steps.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        t[n] = c;
    }
    return t;
}
constexpr auto kCrcTable = makeCrcTable();

// Maps each alphabet character to its index, for example '2' to 0 and 'A' to 8. Every other byte
// maps to 128, which lies outside 0..63.
constexpr std::array<std::uint8_t, 256> makeArmourReverse() {
    std::array<std::uint8_t, 256> r{};
    for (auto& v : r)
        v = 128;
    for (int i = 0; i < 64; ++i)
        r[static_cast<unsigned char>(kArmourAlphabet[i])] = static_cast<std::uint8_t>(i);
    return r;
}
constexpr auto kArmourReverse = makeArmourReverse();
// The size includes the terminating zero, so 65 means exactly 64 characters.
static_assert(sizeof(kArmourAlphabet) == 65, "the armour alphabet has 64 characters");

// Writes the lowest byte first, so 0x11223344 becomes 44 33 22 11.
void putLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The caller keeps pos + 16 within the array; nothing is checked here.
TCipherBlock blockAt(const QByteArray& a, qsizetype pos) {
    TCipherBlock b;
    std::memcpy(b.data(), a.constData() + pos, 16);
    return b;
}

void appendBlock(QByteArray& a, const TCipherBlock& b) {
    a.append(reinterpret_cast<const char*>(b.data()), 16);
}

// GetTickCount's counterpart: milliseconds of the monotonic clock, wrapping at 32 bits.
std::uint32_t systemTickCount() {
    return static_cast<std::uint32_t>(QDeadlineTimer::current().deadline());
}

} // namespace

// The low byte of crc xor the input selects the table entry, and the remaining 24 bits shift down
// by 8.
std::uint32_t crc32Step(std::uint32_t crc, std::uint8_t byte) {
    return (crc >> 8) ^ kCrcTable[(crc ^ byte) & 0xFF];
}

std::uint32_t crc32Update(std::uint32_t crc, QByteArrayView data) {
    for (char c : data)
        crc = crc32Step(crc, static_cast<std::uint8_t>(c));
    return crc;
}

std::uint32_t crc32(QByteArrayView data) {
    return ~crc32Update(0xFFFFFFFFu, data);
}

const QByteArray TDiamond::kStandardDefaultKey = QByteArray("\xA5", 1);

// The boxes are allocated zero-filled, and only SetKey fills them. The tick source defaults to the
// monotonic clock.
TDiamond::TDiamond(QObject* parent)
    : QObject(parent), s(std::make_unique<TSBox>()), si(std::make_unique<TSBox>()),
      FTickSource(systemTickCount) {}

// Burning here overwrites the key and the boxes before their memory is released.
TDiamond::~TDiamond() {
    Burn();
}

// The order matters: MakeBoxes reads UserKey, and CFBStart needs the finished boxes. An empty key
// falls back first to FDefaultKey and then to the standard key, because KeyRandom needs at least
// one key byte.
void TDiamond::SetKey(const QByteArray& user_key) {
    WipeUserKey();
    QByteArray key = user_key.isEmpty() ? FDefaultKey : user_key;
    if (key.isEmpty()) // a default key set to nothing still needs one byte
        key = kStandardDefaultKey;
    // A private copy, so that Burn can overwrite it without touching the caller's bytes.
    UserKey = QByteArray(key.constData(), key.size());
    MakeBoxes();
    tcbPlain.fill(0);
    CFBStart(tcbPlain);
}

void TDiamond::WipeUserKey() {
    // Only our own copy is overwritten; bytes shared with someone else are theirs.
    if (!UserKey.isEmpty() && UserKey.isDetached())
        std::memset(UserKey.data(), 0, static_cast<size_t>(UserKey.size()));
    UserKey = QByteArray();
}

// The boxes stay allocated but zeroed, so SetKey is needed again before further use.
void TDiamond::Burn() {
    WipeUserKey();
    for (auto* box : {s.get(), si.get()})
        if (box)
            std::memset(box, 0, sizeof(TSBox));
    tcbPrevCipher.fill(0);
    tcbPlain.fill(0);
    iECBPos = 0;
}

// Returns a value in 0..m. The mask is the smallest 2^k-1 that is at least m; for example, m = 200
// gives mask 255. Each try feeds the next key byte into FAccum, and each wrap-around also feeds
// the key length's low and high bytes. Values above m are rejected. After 97 tries, a value above
// m is reduced by m instead; since mask ≤ 2m, that result is at most m and the loop ends.
int TDiamond::KeyRandom(int m) {
    if (m == 0)
        return 0;
    int mask = 0;
    while (mask < m)
        mask = (mask << 1) | 1;
    const int keyLen = static_cast<int>(UserKey.size());
    int tries = 0;
    int value;
    do {
        std::uint8_t b = static_cast<std::uint8_t>(UserKey.at(FKeyIndex));
        // The first box uses raw key bytes; every later box passes each byte through the box built
        // just before it.
        if (FPrevRound >= 0)
            b = (*s)[FPrevRound][FPrevPos][b];
        FAccum = crc32Step(FAccum, b);
        if (++FKeyIndex >= keyLen) {
            FKeyIndex = 0;
            FAccum = crc32Step(FAccum, static_cast<std::uint8_t>(keyLen & 0xFF));
            FAccum = crc32Step(FAccum, static_cast<std::uint8_t>((keyLen >> 8) & 0xFF));
        }
        value = static_cast<int>(FAccum & static_cast<std::uint32_t>(mask));
        if (++tries > 97 && value > m)
            value -= m;
    } while (value > m);
    return value;
}

// Assigns values 255 down to 0, each to the k-th still-free input slot, so every slot gets exactly
// one value and the box is a permutation. DecryptBlock's inverse depends on this. For example,
// n=255 and k=3 set box[3]=255 and drop slot 3 from the list.
void TDiamond::MakeOneBox(int r, int p) {
    // The free slots in ascending order; "the first free slot, moved on k times" is freeSlots[k].
    std::array<std::uint8_t, 256> freeSlots;
    for (int i = 0; i < 256; ++i)
        freeSlots[i] = static_cast<std::uint8_t>(i);
    auto& box = (*s)[r][p];
    for (int n = 255; n >= 0; --n) {
        const int k = KeyRandom(n); // 0..n, and n + 1 slots are free
        box[freeSlots[k]] = static_cast<std::uint8_t>(n);
        // The list holds n+1 entries, so the n-k entries after position k shift down one place.
        std::memmove(&freeSlots[k], &freeSlots[k + 1], static_cast<size_t>(n - k));
    }
}

// Resetting the stream state first makes the same key always produce the same boxes.
void TDiamond::MakeBoxes() {
    FAccum = 0xFFFFFFFFu;
    FKeyIndex = 0;
    FPrevRound = FPrevPos = -1;
    for (int r = 0; r < kRounds; ++r)
        for (int p = 0; p < 16; ++p) {
            MakeOneBox(r, p);
            FPrevRound = r;
            FPrevPos = p;
        }
    // Builds each inverse box so that si[r][p][s[r][p][v]] == v.
    for (int r = 0; r < kRounds; ++r)
        for (int p = 0; p < 16; ++p)
            for (int v = 0; v < 256; ++v)
                (*si)[r][p][(*s)[r][p][v]] = static_cast<std::uint8_t>(v);
    FAccum = 0;
}

// Bit b of output byte i comes from input byte (i+b) mod 16, so y[0] takes bit 0 of x[0], bit 1 of
// x[1], and so on up to bit 7 of x[7]. Each input bit lands in exactly one output bit.
TCipherBlock TDiamond::Permute(const TCipherBlock& x) {
    TCipherBlock y{};
    for (int i = 0; i < 16; ++i) {
        std::uint8_t v = 0;
        for (int b = 0; b < 8; ++b)
            v |= x[(i + b) & 15] & (1u << b);
        y[i] = v;
    }
    return y;
}

TCipherBlock TDiamond::InversePermute(const TCipherBlock& x) {
    TCipherBlock y{};
    for (int i = 0; i < 16; ++i) {
        std::uint8_t v = 0;
        for (int b = 0; b < 8; ++b)
            v |= x[(i - b + 16) & 15] & (1u << b);
        y[i] = v;
    }
    return y;
}

// Round 0 only substitutes. Rounds 1..9 permute and then substitute, with a separate box for each
// byte position.
TCipherBlock TDiamond::EncryptBlock(const TCipherBlock& PlainText) const {
    TCipherBlock y;
    for (int i = 0; i < 16; ++i)
        y[i] = (*s)[0][i][PlainText[i]];
    for (int r = 1; r < kRounds; ++r) {
        const TCipherBlock t = Permute(y);
        for (int i = 0; i < 16; ++i)
            y[i] = (*s)[r][i][t[i]];
    }
    return y;
}

// Undoes EncryptBlock in reverse order. The inverse box of round r is applied, then the
// permutation is undone before moving to round r-1, ending with round 0's inverse box.
TCipherBlock TDiamond::DecryptBlock(const TCipherBlock& CipherText) const {
    TCipherBlock x;
    for (int i = 0; i < 16; ++i)
        x[i] = (*si)[kRounds - 1][i][CipherText[i]];
    for (int r = kRounds - 2; r >= 0; --r) {
        const TCipherBlock t = InversePermute(x);
        for (int i = 0; i < 16; ++i)
            x[i] = (*si)[r][i][t[i]];
    }
    return x;
}

// The first keystream block is the encrypted IV.
void TDiamond::CFBStart(const TCipherBlock& IV) {
    tcbPrevCipher = EncryptBlock(IV);
    iECBPos = 0;
}

// Each byte is xored with the keystream byte at iECBPos, and its plaintext is recorded. After 16
// bytes, the next keystream block is the encryption of those plaintext bytes. Because the state
// survives between calls, splitting the data into pieces gives the same output as a single call.
void TDiamond::CFBEncrypt(std::uint8_t* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        const std::uint8_t plain = data[i];
        tcbPlain[iECBPos] = plain;
        data[i] = plain ^ tcbPrevCipher[iECBPos];
        if (++iECBPos == 16) {
            tcbPrevCipher = EncryptBlock(tcbPlain);
            iECBPos = 0;
        }
    }
}

void TDiamond::CFBDecrypt(std::uint8_t* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        const std::uint8_t plain = data[i] ^ tcbPrevCipher[iECBPos];
        data[i] = plain;
        // Decryption records the recovered plaintext, so its feedback matches what encryption
        // recorded.
        tcbPlain[iECBPos] = plain;
        if (++iECBPos == 16) {
            tcbPrevCipher = EncryptBlock(tcbPlain);
            iECBPos = 0;
        }
    }
}

void TDiamond::CFBEncrypt(int iSize, QByteArray& Buffer) {
    // A negative iSize gives n ≤ 0, and nothing is touched.
    const qsizetype n = qMin<qsizetype>(iSize, Buffer.size());
    if (n > 0)
        CFBEncrypt(reinterpret_cast<std::uint8_t*>(Buffer.data()), n);
}

void TDiamond::CFBDecrypt(int iSize, QByteArray& Buffer) {
    const qsizetype n = qMin<qsizetype>(iSize, Buffer.size());
    if (n > 0)
        CFBDecrypt(reinterpret_cast<std::uint8_t*>(Buffer.data()), n);
}

QByteArray TDiamond::EncryptAnsiString(const QByteArray& PlainText) const {
    // Always pads with 1..16 bytes, each equal to the pad length. For example, 5 bytes get 11
    // bytes of 11, and 16 bytes get a whole extra block of 16s.
    const int pad = 16 - static_cast<int>(PlainText.size() % 16);
    QByteArray padded = PlainText;
    padded.append(pad, static_cast<char>(pad));

    std::uint32_t sum = 0;
    for (char c : std::as_const(padded))
        sum += static_cast<std::uint8_t>(c);
    TCipherBlock header{};
    putLe32(header.data(), crc32Update(0xFFFFFFFFu, padded));
    putLe32(header.data() + 4, sum);
    // The tick count makes equal texts encrypt differently. The header's last four bytes stay
    // zero.
    putLe32(header.data() + 8, FTickSource ? FTickSource() : 0);

    QByteArray out;
    out.reserve(padded.size() + 16);
    TCipherBlock chain = EncryptBlock(header);
    appendBlock(out, chain);
    // The chain starts from the encrypted first output block, which is what DecryptAnsiString
    // recomputes from the ciphertext. Each block is then encrypted after being xored with the
    // previous output.
    chain = EncryptBlock(chain);
    for (qsizetype pos = 0; pos < padded.size(); pos += 16) {
        TCipherBlock q = blockAt(padded, pos);
        for (int i = 0; i < 16; ++i)
            q[i] ^= chain[i];
        chain = EncryptBlock(q);
        appendBlock(out, chain);
    }
    return out;
}

QByteArray TDiamond::DecryptAnsiString(const QByteArray& CipherText) const {
    // Only a header plus whole blocks can be a text made by EncryptAnsiString.
    if (CipherText.size() < 32 || CipherText.size() % 16 != 0)
        return QByteArray();
    QByteArray out;
    out.reserve(CipherText.size() - 16);
    // The header block only seeds the chain; its CRC, sum and tick are not checked.
    TCipherBlock chain = EncryptBlock(blockAt(CipherText, 0));
    for (qsizetype pos = 16; pos < CipherText.size(); pos += 16) {
        const TCipherBlock d = blockAt(CipherText, pos);
        TCipherBlock p = DecryptBlock(d);
        for (int i = 0; i < 16; ++i)
            p[i] ^= chain[i];
        appendBlock(out, p);
        chain = d;
    }
    // The output holds at least 16 bytes here. A last byte outside 1..16 cannot come from
    // EncryptAnsiString.
    const int pad = static_cast<std::uint8_t>(out.back());
    if (pad < 1 || pad > 16)
        return QByteArray();
    out.chop(pad);
    return out;
}

// Every three bytes become four characters. The first character carries the top two bits of each
// byte, and the other three carry each byte's low six bits. For example, FF 00 41 gives indices
// 49, 63, 0, 1. A tail of one or two bytes gives two or three characters, and the text always ends
// with '.'.
QByteArray TDiamond::Base64Encode(const QByteArray& s) {
    QByteArray out;
    out.reserve(s.size() / 3 * 4 + 4);
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.constData());
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const int h = ((p[i] >> 6) << 4) | ((p[i + 1] >> 6) << 2) | (p[i + 2] >> 6);
        out.append(kArmourAlphabet[h]);
        out.append(kArmourAlphabet[p[i] & 63]);
        out.append(kArmourAlphabet[p[i + 1] & 63]);
        out.append(kArmourAlphabet[p[i + 2] & 63]);
    }
    const qsizetype rest = n - i;
    if (rest > 0) {
        const int b1 = p[i];
        const int b2 = rest > 1 ? p[i + 1] : 0;
        out.append(kArmourAlphabet[((b1 >> 6) << 4) | ((b2 >> 6) << 2)]);
        out.append(kArmourAlphabet[b1 & 63]);
        if (rest > 1)
            out.append(kArmourAlphabet[b2 & 63]);
    }
    out.append('.');
    return out;
}

// Reading stops at the first '.'. The first character of each group of four holds the high bits.
// For the k-th following character, (h << 2k) & 0xC0 restores that byte's top two bits, so a short
// final group yields one or two bytes.
QByteArray TDiamond::Base64Decode(const QByteArray& s) {
    QByteArray out;
    out.reserve(s.size() / 4 * 3 + 3);
    int h = 0;
    int inGroup = 0;
    for (char ch : s) {
        if (ch == '.')
            break;
        const int r = kArmourReverse[static_cast<std::uint8_t>(ch)];
        if (inGroup == 0) {
            h = r;
        } else {
            out.append(static_cast<char>(((h << (2 * inGroup)) & 0xC0) | r));
        }
        inGroup = (inGroup + 1) % 4;
    }
    return out;
}

namespace {

// For a random-access device, the whole content must be read. The cipher's scope ends before
// writing, so its destructor burns the key and boxes. Each call keys a new cipher, and SetKey
// restarts CFB from a zero IV, so the same key reverses the operation.
bool cryptStream(QIODevice& stream, const QByteArray& key, bool encrypt) {
    if (!stream.isOpen() || !stream.seek(0))
        return false;
    QByteArray data = stream.readAll();
    if (data.size() != stream.size() && !stream.isSequential())
        return false;
    if (data.isEmpty())
        return true;
    {
        TDiamond cipher;
        cipher.SetKey(key);
        if (encrypt)
            cipher.CFBEncrypt(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
        else
            cipher.CFBDecrypt(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
    }
    if (!stream.seek(0))
        return false;
    return stream.write(data) == data.size();
}

} // namespace

bool EncryptStream(QIODevice& stream, const QByteArray& key) {
    return cryptStream(stream, key, true);
}
bool DecryptStream(QIODevice& stream, const QByteArray& key) {
    return cryptStream(stream, key, false);
}

} // namespace zk::storage
