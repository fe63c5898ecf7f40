#include "cipher/TextFixtures.h"

#include <algorithm>
#include <string_view>

#include "support/fakes/ReferenceKeystream.h"

namespace varko::test {
namespace {

// clang-format off
const std::string english =
    "Dear Mr. Holloway,\r\n\r\n"
    "Thank you for your letter of the 12th. The new price list for the spring\r\n"
    "season is enclosed, together with the order form you asked for. Please note\r\n"
    "that prices have risen by about five per cent since last year, owing to the\r\n"
    "cost of paper and of postage.\r\n\r\n"
    "We can deliver within three weeks of receiving your order. If you have any\r\n"
    "questions, do not hesitate to telephone me at the office.\r\n\r\n"
    "Yours sincerely,\r\n\r\nMargaret Ellis\r\n";

// The umlauts and the sharp s are their code page 437 codes.
const std::string german =
    "Sehr geehrte Frau M\x81ller,\r\n\r\n"
    "vielen Dank f\x81r Ihren Brief vom 3. M\x84rz. Wie besprochen schicken wir\r\n"
    "Ihnen die neue Preisliste f\x81r das Fr\x81hjahr. Bitte beachten Sie, da\xE1 die\r\n"
    "Preise gegen\x81" "ber dem Vorjahr um etwa f\x81nf Prozent gestiegen sind, weil Papier\r\n"
    "und Porto teurer geworden sind. Die Lieferung erfolgt innerhalb von drei\r\n"
    "Wochen nach Eingang Ihrer Bestellung. F\x81r R\x81" "ckfragen stehe ich Ihnen\r\n"
    "gern zur Verf\x81gung.\r\n\r\nMit freundlichen Gr\x81\xE1" "en\r\n\r\nHans B\x94hm\r\n";

// Code page 866.
const std::string russian =
    "\x93\xA2\xA0\xA6\xA0\xA5\xAC\xEB\xA9 \x88\xA2\xA0\xAD \x8F\xA5\xE2\xE0\xAE\xA2\xA8\xE7!\r\n"
    "\r\n"
    "\x81\xAB\xA0\xA3\xAE\xA4\xA0\xE0\xA8\xAC \x82\xA0\xE1 \xA7\xA0 \xAF\xA8\xE1\xEC\xAC\xAE \xAE\xE2 12 \xAC\xA0\xE0\xE2\xA0. \x8A\xA0\xAA \xAC\xEB \xA8 \xA4\xAE\xA3\xAE\xA2\xAE\xE0\xA8\xAB\xA8\xE1\xEC, \xA2\xEB\xE1\xEB\xAB\xA0\xA5\xAC\r\n"
    "\x82\xA0\xAC \xAD\xAE\xA2\xEB\xA9 \xAF\xE0\xA5\xA9\xE1\xAA\xE3\xE0\xA0\xAD\xE2 \xAD\xA0 \xA2\xA5\xE1\xA5\xAD\xAD\xA8\xA9 \xE1\xA5\xA7\xAE\xAD. \x8E\xA1\xE0\xA0\xE2\xA8\xE2\xA5 \xA2\xAD\xA8\xAC\xA0\xAD\xA8\xA5, \xE7\xE2\xAE \xE6\xA5\xAD\xEB\r\n"
    "\xA2\xEB\xE0\xAE\xE1\xAB\xA8 \xAF\xE0\xA8\xAC\xA5\xE0\xAD\xAE \xAD\xA0 \xAF\xEF\xE2\xEC \xAF\xE0\xAE\xE6\xA5\xAD\xE2\xAE\xA2 \xAF\xAE \xE1\xE0\xA0\xA2\xAD\xA5\xAD\xA8\xEE \xE1 \xAF\xE0\xAE\xE8\xAB\xEB\xAC \xA3\xAE\xA4\xAE\xAC \xA8\xA7-\xA7\xA0\r\n"
    "\xE1\xE2\xAE\xA8\xAC\xAE\xE1\xE2\xA8 \xA1\xE3\xAC\xA0\xA3\xA8 \xA8 \xAF\xAE\xE7\xE2\xAE\xA2\xEB\xE5 \xE0\xA0\xE1\xE5\xAE\xA4\xAE\xA2.\r\n"
    "\r\n"
    "\x91 \xE3\xA2\xA0\xA6\xA5\xAD\xA8\xA5\xAC,\r\n"
    "\x8C\xA0\xE0\xA3\xA0\xE0\xA8\xE2\xA0 \x88\xA2\xA0\xAD\xAE\xA2\xAD\xA0\r\n";
// Code page 737.
const std::string greek =
    "\x80\x9A\x98\xA7\x9E\xAB\xE2 \xA1\xE7\xA8\xA0\x9C \x8F\x98\xA7\x98\x9B\xE6\xA7\xA6\xAC\xA2\x9C,\r\n"
    "\r\n"
    "\xA9\x98\xAA \x9C\xAC\xAE\x98\xA8\xA0\xA9\xAB\xA6\xE7\xA3\x9C \x9A\xA0\x98 \xAB\x9E\xA4 \x9C\xA7\xA0\xA9\xAB\xA6\xA2\xE3 \xA9\x98\xAA \xAB\x9E\xAA 12\x9E\xAA \x8B\x98\xA8\xAB\xE5\xA6\xAC. \xEE\xA7\xE0\xAA \xA9\xAC\xA3\xAD\xE0\xA4\xE3\xA9\x98\xA3\x9C,\r\n"
    "\xA9\x98\xAA \xA9\xAB\xE2\xA2\xA4\xA6\xAC\xA3\x9C \xAB\xA6\xA4 \xA4\xE2\xA6 \xAB\xA0\xA3\xA6\xA1\x98\xAB\xE1\xA2\xA6\x9A\xA6 \x9A\xA0\x98 \xAB\x9E\xA4 \xE1\xA4\xA6\xA0\xA5\x9E. \x8F\x98\xA8\x98\xA1\x98\xA2\xA6\xE7\xA3\x9C \xA9\x9E\xA3\x9C\xA0\xE9\xA9\xAB\x9C\r\n"
    "\xE6\xAB\xA0 \xA6\xA0 \xAB\xA0\xA3\xE2\xAA \x98\xAC\xA5\xE3\x9F\x9E\xA1\x98\xA4 \xA1\x98\xAB\xE1 \xA7\xE2\xA4\xAB\x9C \xAB\xA6\xA0\xAA \x9C\xA1\x98\xAB\xE6 \xA9\x9C \xA9\xAE\xE2\xA9\x9E \xA3\x9C \xA7\xE2\xA8\xAC\xA9\xA0, \xA2\xE6\x9A\xE0 \xAB\xA6\xAC\r\n"
    "\xA1\xE6\xA9\xAB\xA6\xAC\xAA \xAB\xA6\xAC \xAE\x98\xA8\xAB\xA0\xA6\xE7 \xA1\x98\xA0 \xAB\xE0\xA4 \xAB\x98\xAE\xAC\x9B\xA8\xA6\xA3\xA0\xA1\xE9\xA4 \xAB\x9C\xA2\xE9\xA4.\r\n"
    "\r\n"
    "\x8B\x9C \x9C\xA1\xAB\xE5\xA3\x9E\xA9\x9E,\r\n"
    "\x8B\x98\xA8\x9A\x98\xA8\xE5\xAB\x98 \x88\xE0\xE1\xA4\xA4\xA6\xAC\r\n";
// Code page 850.
const std::string french =
    "Madame,\r\n"
    "\r\n"
    "Nous avons bien re\x87u votre lettre du 12 f\x82vrier. Comme convenu, nous vous\r\n"
    "envoyons la nouvelle liste des prix pour le printemps. Veuillez noter que les\r\n"
    "prix ont augment\x82 d'environ cinq pour cent depuis l'ann\x82" "e derni\x8Are, \x85 cause\r\n"
    "du co\x96t du papier et des frais de poste.\r\n"
    "\r\n"
    "Veuillez agr\x82" "er, Madame, nos salutations distingu\x82" "es.\r\n";
// Code page 850.
const std::string spanish =
    "Estimada se\xA4ora:\r\n"
    "\r\n"
    "Le agradecemos su carta del 3 de marzo. Como acordamos, le enviamos la nueva\r\n"
    "lista de precios para la pr\xA2xima temporada. Tenga en cuenta que los precios\r\n"
    "han subido un cinco por ciento respecto al a\xA4o pasado, debido al coste del\r\n"
    "papel y del franqueo. \xA8" "Desea recibir tambi\x82n el cat\xA0logo?\r\n"
    "\r\n"
    "Atentamente,\r\n";
// Code page 850.
const std::string italian =
    "Gentile signora,\r\n"
    "\r\n"
    "la ringraziamo per la sua lettera del 3 marzo. Come d'accordo, le inviamo il\r\n"
    "nuovo listino prezzi per la primavera. Il prezzo \x8A aumentato del cinque per\r\n"
    "cento rispetto all'anno scorso, perch\x82 la carta e la posta costano di pi\x97.\r\n"
    "La consegna avverr\x85 entro tre settimane dall'ordine.\r\n"
    "\r\n"
    "Distinti saluti,\r\n";
// Code page 437: double lines, shades and blocks, rules of * and =.
const std::string banner =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n"
    "\xBA   NIGHTFALL BBS  -  NODE 1  -  2400  \xBA\r\n"
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n"
    "\r\n"
    "  Welcome, caller! The file areas are open from 22:00 to 06:00.\r\n"
    "  \xB0\xB1\xB2\xDB Upload ratio 1:5 \xDB\xB2\xB1\xB0\r\n"
    "**************************************************\r\n"
    "  (D)ownload  (U)pload  (M)essages  (G)oodbye\r\n"
    "==================================================\r\n";

const std::string batchFile =
    "@ECHO OFF\r\nREM SETS UP THE MACHINE AT START\r\nPATH C:\\DOS;C:\\WINDOWS;C:\\UTILS\r\n"
    "SET TEMP=C:\\TEMP\r\nLH C:\\DOS\\MOUSE.COM /Y\r\nLH C:\\DOS\\DOSKEY.COM\r\n"
    "IF EXIST C:\\TEMP\\*.TMP DEL C:\\TEMP\\*.TMP\r\nCD \\WORK\r\nCALL MENU.BAT\r\n";

const std::string configSys =
    "DEVICE=C:\\DOS\\HIMEM.SYS\r\nDEVICE=C:\\DOS\\EMM386.EXE NOEMS\r\nDOS=HIGH,UMB\r\n"
    "FILES=40\r\nBUFFERS=20\r\nSTACKS=9,256\r\nDEVICEHIGH=C:\\DOS\\SETVER.EXE\r\n"
    "SHELL=C:\\DOS\\COMMAND.COM C:\\DOS\\ /E:512 /P\r\n";

const std::string basicListing =
    "10 REM ADDRESS BOOK\r\n20 DIM N$(100), T$(100)\r\n30 OPEN \"ADDRESS.DAT\" FOR INPUT AS #1\r\n"
    "40 I = 0\r\n50 IF EOF(1) THEN GOTO 90\r\n60 I = I + 1\r\n70 INPUT #1, N$(I), T$(I)\r\n"
    "80 GOTO 50\r\n90 CLOSE #1\r\n100 PRINT I; \"NAMES READ\"\r\n";

const std::string cSource =
    "#include <stdio.h>\n\nstatic long count[256];\n\nint main(int argc, char *argv[])\n{\n"
    "    FILE *in;\n    int c;\n\n    if (argc < 2) {\n"
    "        fprintf(stderr, \"usage: count file\\n\");\n        return 1;\n    }\n"
    "    in = fopen(argv[1], \"rb\");\n    while ((c = getc(in)) != EOF)\n"
    "        count[c]++;\n    fclose(in);\n    return 0;\n}\n";

const std::string configFile =
    "# /etc/hosts.conf: how names are looked up\n[network]\nhostname = nightfall\n"
    "domain = example.org\nretries = 3\ntimeout_seconds = 30\n\n[paths]\n"
    "spool = /var/spool/mail\nlog_file = /var/log/mailer.log\n";

// Digits of pi, twenty to a line.
const std::string digits =
    "31415926535897932384\r\n62643383279502884197\r\n16939937510582097494\r\n"
    "45923078164062862089\r\n98628034825342117067\r\n98214808651328230664\r\n"
    "70938446095505822317\r\n25359408128481117450\r\n28410270193852110555\r\n"
    "96446229489549303819\r\n";

const std::string table =
    "DATE        AMOUNT    BALANCE\r\n1994-03-01   120.50    1380.25\r\n"
    "1994-03-04   -45.00    1335.25\r\n1994-03-09  1200.00    2535.25\r\n"
    "1994-03-15   -89.99    2445.26\r\n1994-03-21   -12.40    2432.86\r\n";

// A manual page as `man` prints it: bold by overstrike, underline by _ and a backspace.
const std::string manualPage =
    "N\bNA\bAM\bME\bE\n       ls - list directory contents\n\n"
    "S\bSY\bYN\bNO\bOP\bPS\bSI\bIS\bS\n       l\bls\bs [_\bO_\bP_\bT_\bI_\bO_\bN]... [_\bF_\bI_\bL_\bE]...\n\n"
    "D\bDE\bES\bSC\bCR\bRI\bIP\bPT\bTI\bIO\bON\bN\n"
    "       List information about the FILEs (the current directory by default).\n"
    "       Sort entries alphabetically if none of -\b-c\bcf\bft\btu\buv\bvS\bSU\bUX\bX nor\n"
    "       -\b--\b-s\bso\bor\brt\bt is specified.\n";
// clang-format on

constexpr std::string_view base64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// In lines of 76, as mail programs wrote it.
std::string base64Of(const std::string& data) {
  std::string text;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      group = group << 8 | (i + j < data.size() ? static_cast<std::uint8_t>(data[i + j]) : 0);
    }
    const std::size_t digits = std::min<std::size_t>(3, data.size() - i) + 1;
    for (std::size_t j = 0; j < 4; ++j) {
      text += j < digits ? base64Digits[(group >> (18 - 6 * j)) & 63] : '=';
    }
    if ((i / 3 + 1) % 19 == 0) text += "\r\n";
  }
  return text;
}

// uuencode: lines of 45 bytes, each led by its length.
std::string uuencodeOf(const std::string& name, const std::string& data) {
  std::string text = "begin 644 " + name + "\n";
  auto digit = [](std::uint32_t value) { return static_cast<char>(value == 0 ? '`' : value + 32); };
  for (std::size_t line = 0; line < data.size(); line += 45) {
    const std::size_t size = std::min<std::size_t>(45, data.size() - line);
    text += digit(static_cast<std::uint32_t>(size));
    for (std::size_t i = 0; i < size; i += 3) {
      std::uint32_t group = 0;
      for (std::size_t j = 0; j < 3; ++j) {
        const std::size_t at = line + i + j;
        group = group << 8 | (i + j < size ? static_cast<std::uint8_t>(data[at]) : 0);
      }
      for (int j = 0; j < 4; ++j) text += digit((group >> (18 - 6 * j)) & 63);
    }
    text += "\n";
  }
  return text + "`\nend\n";
}

std::string padded(const std::string& text, char fill) {
  std::string result = text;
  result.resize((text.size() / 512 + 1) * 512, fill);
  return result;
}

std::vector<TextKind> builtKinds() {
  return {
      {"English", english},
      {"English with LF",
       [] {
         std::string text;
         for (const char c : english) {
           if (c != '\r') text += c;
         }
         return text;
       }()},
      {"German", german},
      {"French", french},
      {"Spanish", spanish},
      {"Italian", italian},
      {"Russian in 866", russian},
      {"Greek in 737", greek},
      {"batch file", batchFile},
      {"CONFIG.SYS", configSys},
      {"BASIC listing", basicListing},
      {"C source", cSource},
      {"configuration file", configFile},
      {"digits", digits},
      {"table of numbers", table},
      {"manual page", manualPage},
      {"banner", banner},
      {"base64", base64Of(german + binary(300))},
      {"uuencode", uuencodeOf("NOTES.TXT", german)},
      {"padded with NUL", padded(english.substr(0, 200), '\0')},
      {"padded with ^Z", padded(german.substr(0, 100), '\x1A')},
      {"behind a header", binary(460) + english},
  };
}

}  // namespace

const std::vector<TextKind>& textKinds() {
  static const std::vector<TextKind> kinds = builtKinds();
  return kinds;
}

std::string binary(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    if (i % 512 < 128) continue;
    bytes[i] = static_cast<char>(i % 4 == 0 ? x >> 24 : (x >> 28) & 0x0F);
  }
  return bytes;
}

std::string noise(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint64_t x = seed * 0x9E3779B97F4A7C15u + 1;
  for (char& byte : bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    byte = static_cast<char>(x >> 32);
  }
  return bytes;
}

std::string resized(const std::string& text, std::size_t size) {
  std::string result;
  while (result.size() < size) result += text;
  result.resize(size);
  return result;
}

std::string passwordOfKey(int keyNumber) {
  std::string password(static_cast<std::size_t>(keyNumber / 255), '\xFF');
  if (keyNumber % 255 != 0) password += static_cast<char>(keyNumber % 255);
  return password;
}

std::string encrypted(const std::string& plain, int keyNumber) {
  return referenceTransform(plain, passwordOfKey(keyNumber));
}

std::string encryptedIn(std::string plain, const std::vector<ByteRange>& ranges, int keyNumber) {
  const ReferenceKeystream keystream(passwordOfKey(keyNumber), plain.size());
  for (const ByteRange& range : ranges) {
    keystream.apply(static_cast<std::uint64_t>(range.begin),
                    {reinterpret_cast<std::uint8_t*>(plain.data()) + range.begin,
                     static_cast<std::size_t>(range.end - range.begin)});
  }
  return plain;
}

}  // namespace varko::test
