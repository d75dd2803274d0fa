#pragma once
// Writer of improved-model files (.pom) for tests.
#include <cstdint>
#include <string>
#include <vector>

struct pom_file_spec {
    std::string signature = "APOM";
    int32_t version = 1;
    uint32_t crc = 0;
    int32_t n_models = 1;
    std::vector<uint8_t> code;
    std::vector<int32_t> sm_data; // n_models entries (missing ones 0)
    int32_t size_override = -1;   // the size field when >= 0
    size_t cut = 0;               // bytes left off the end
};

std::vector<uint8_t> pom_file_bytes(const pom_file_spec &s);
// CRC-32 of a model's release bytecode and sub-model offsets, computed
// independently (table-driven) from the archive data of the model.
uint32_t pom_reference_crc(const std::vector<uint8_t> &model_data, size_t code_size, int n_models);
// "<hd>/polymodels/<base>.<crc>.pom"
std::string pom_path(const std::string &hd_dir, const std::string &base, uint32_t crc);
