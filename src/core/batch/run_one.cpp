// One file of a batch: load, check, run and condense into a record whose
// status tells what happened. Nothing a file does may stop the batch.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <set>

#include "config/constants.h"
#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/os_error.h"
#include "core/batch/batch.h"
#include "core/batch/batch_run.h"
#include "core/model_check/periksa.h"
#include "core/model_check/run_gate.h"
#include "core/runs/runs.h"
#include "core/units/units.h"

namespace kelvara::core::batch {

namespace {

using model_check::Temuan;

// The first n code points of UTF-8 text (a message cut for a status).
std::string awal_kode(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(s.substr(0, i));
}

// The lines of a message that are not blank, each unchanged. Lines end where
// text lines end anywhere: CR LF, LF, CR, VT, FF, the file, group and record
// separators, NEL and the line and paragraph separators.
std::vector<std::string> baris_isi(std::string_view t) {
    std::vector<std::string> out;
    const auto simpan = [&](std::string_view b) {
        if (!strip(b).empty()) out.emplace_back(b);
    };
    std::size_t awal = 0, i = 0;
    while (i < t.size()) {
        const auto c = static_cast<unsigned char>(t[i]);
        std::size_t lebar = 0;
        if (c == '\r') lebar = i + 1 < t.size() && t[i + 1] == '\n' ? 2 : 1;
        else if (c == '\n' || c == '\v' || c == '\f' || (c >= 0x1C && c <= 0x1E)) lebar = 1;
        else if (t.substr(i, 2) == "\xC2\x85") lebar = 2;
        else if (t.substr(i, 3) == "\xE2\x80\xA8" || t.substr(i, 3) == "\xE2\x80\xA9") lebar = 3;
        if (lebar == 0) {
            ++i;
            continue;
        }
        simpan(t.substr(awal, i - awal));
        i += lebar;
        awal = i;
    }
    if (awal < t.size()) simpan(t.substr(awal));
    return out;
}

std::string baris_temuan(const Temuan& t) {
    std::string level = t.level();
    for (char& c : level)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return level + " " + t.kode() + ": " + t.pesan();
}

// The kind name a status shows for a failure: the program's own kinds by
// their stable names, errors of the runtime library by the nearest kind.
std::string nama_jenis(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Error*>(&e)) return k->kind_name();
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "MemoryError";
    if (is_file_not_found_error(e)) return "FileNotFoundError";
    if (is_permission_error(e)) return "PermissionError";
    if (is_os_error(e)) return "OSError";
    if (dynamic_cast<const std::invalid_argument*>(&e) != nullptr) return "ValueError";
    if (dynamic_cast<const std::out_of_range*>(&e) != nullptr) return "IndexError";
    return "Exception";
}

void status_galat(BatchRecord& r, const std::string& jenis, std::string_view pesan) {
    r.status = jenis + ": " + awal_kode(pesan, 60);
}

void jalankan(BatchRecord& r, const LayananLrfd& lrfd) {
    Project proj;
    try {
        proj = load_project(r.path);
    } catch (const TypeError& e) {
        r.status = "Unsupported file: " + e.message();
        return;
    } catch (const ValueError& e) {
        r.catatan = baris_isi(e.message());
        const std::size_t n = r.catatan.size();
        const std::string baris = n >= 2 ? awal_kode(r.catatan[1], 80) : n == 1 ? awal_kode(r.catatan[0], 80) : "?";
        r.status = "Invalid project data: " + baris;
        return;
    }

    const std::vector<Temuan> temuan = model_check::periksa(proj);
    const std::vector<Temuan> blok = model_check::galat_pra_run(proj, temuan);
    for (const Temuan& t : blok) r.catatan.push_back(baris_temuan(t));
    for (const Temuan& t : temuan)
        if (!t.is_error()) r.catatan.push_back("WARNING " + t.kode() + ": " + t.pesan());
    if (!blok.empty()) {
        std::set<std::string> kode;
        for (const Temuan& t : blok) kode.insert(t.kode());
        std::string s;
        for (const std::string& k : kode) s += (s.empty() ? "" : ", ") + k;
        r.status = "Input error: " + s;
        return;
    }

    r.units = proj.options.units;
    r.length_unit = units::u(proj.options.units, "length");
    r.moment_unit = units::u(proj.options.units, "moment");

    if (proj.options.mode == config::MODE_NONLINEAR_EI) {
        r.status = "Section only: use M-phi / Interaction";
        return;
    }

    std::vector<analysis::LoadCaseResult> hasil;
    std::optional<std::vector<Map>> baris_lrfd;
    if (proj.options.mode == config::MODE_LRFD) {
        if (proj.lrfd_loads.empty() || proj.lrfd_cases.empty()) {
            r.status = "Input error: define LRFD loads and combinations";
            return;
        }
        std::vector<BarisLrfd> rows = lrfd.run_lrfd(proj, true);
        baris_lrfd.emplace();
        for (BarisLrfd& b : rows) {
            if (b._result) hasil.push_back(std::move(*b._result));
            baris_lrfd->push_back(std::move(b.baris));
        }
        for (const Temuan& t : lrfd.periksa_lrfd(*baris_lrfd)) r.catatan.push_back(baris_temuan(t));
    } else {
        hasil = runs::run_all(proj).results;
    }

    // A cancel that the analysis did not notice.
    if (BATAL.is_set()) {
        r.status = "Cancelled";
        return;
    }
    _ringkas_hasil(r, hasil, baris_lrfd ? &*baris_lrfd : nullptr);
}

}  // namespace

std::string _nama_file(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
    const std::size_t i = path.find_last_of("/\\");
    return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

void _ringkas_hasil(BatchRecord& r, const std::vector<analysis::LoadCaseResult>& hasil,
                    const std::vector<Map>* baris_lrfd) {
    r.nlc = static_cast<std::int64_t>(hasil.size());
    if (hasil.empty()) {
        r.status = "no load cases";
        return;
    }
    for (const auto& lc : hasil) {
        if (!lc.solve.converged || !lc.solve.abort_reason.empty()) continue;
        const double y = std::fabs(lc.top_deflection), m = std::fabs(lc.max_moment);
        // A running maximum: a NaN neither replaces a value nor is replaced.
        if (!r.y_top || y > *r.y_top) r.y_top = y;
        if (!r.mmax || m > *r.mmax) r.mmax = m;
    }

    std::string batal, belum;
    bool ada_run = false;
    for (const auto& lc : hasil) {
        if (lc.solve.abort_reason == "not_run") continue;
        ada_run = true;
        if (!lc.solve.abort_reason.empty()) batal += (batal.empty() ? "" : ",") + std::to_string(lc.index);
        if (!lc.solve.converged) belum += (belum.empty() ? "" : ",") + std::to_string(lc.index);
    }
    if (!batal.empty()) {
        r.status = "aborted LC " + batal;
    } else if (!belum.empty()) {
        r.status = "not converged LC " + belum;
    } else if (!ada_run) {
        // Every case had its run flag off: nothing was analysed, which must
        // not read as a clean result.
        r.status = "no load cases run";
        return;
    } else {
        r.status = "OK";
    }

    if (baris_lrfd == nullptr || r.status != "OK") return;
    const auto benar = [](const Map& m, std::string_view k) {
        const Value* v = m.get(k);
        return v == nullptr || truthy(*v);
    };
    const auto ada = [](const Map& m, std::string_view k) {
        const Value* v = m.get(k);
        return v != nullptr && !v->is_none();
    };
    std::size_t gagal = 0;
    for (const Map& b : *baris_lrfd) {
        if (!benar(b, "converged")) continue;
        if ((ada(b, "phiMn") && !benar(b, "moment_pass")) || (ada(b, "phiVn") && !benar(b, "shear_pass"))) ++gagal;
    }
    if (gagal != 0)
        r.status = "LRFD capacity FAIL: " + std::to_string(gagal) + "/" + std::to_string(baris_lrfd->size()) +
                   " combinations";
}

BatchRecord run_one(const std::string& path, const LayananLrfd& lrfd) {
    const auto mulai = std::chrono::steady_clock::now();
    BatchRecord r;
    try {
        r.path = path;
        r.file = _nama_file(path);
        jalankan(r, lrfd);
    } catch (const std::exception& e) {
        try {
            status_galat(r, nama_jenis(e), e.what());
        } catch (...) {
            r.status = "MemoryError: ";
        }
    } catch (...) {
        r.status = "Exception: ";
    }
    r.sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - mulai).count();
    return r;
}

}  // namespace kelvara::core::batch
