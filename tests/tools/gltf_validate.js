// Validates every glTF asset of a folder with the Khronos glTF validator (the
// npm package "gltf-validator", which `./setup.sh test` installs under
// build/node/). Prints each asset's errors and warnings; exits 1 on any
// error, 77 (skipped) when the validator is not installed.
//
//   node tests/tools/gltf_validate.js data/models [validator module folder]
'use strict';
const fs = require('fs');
const path = require('path');

const folder = process.argv[2];
const where = process.argv[3] || path.join(__dirname, '..', '..', 'build', 'node', 'node_modules', 'gltf-validator');
let validator;
try {
    validator = require(where);
} catch (e) {
    console.log('gltf-validator is not installed at ' + where + ' (./setup.sh test installs it)');
    process.exit(77);
}

async function main() {
    const files = fs.readdirSync(folder).filter((f) => f.endsWith('.gltf') || f.endsWith('.glb')).sort();
    if (files.length === 0) {
        console.log('no glTF assets in ' + folder);
        return 1;
    }
    let errors = 0;
    for (const f of files) {
        const file = path.join(folder, f);
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
            uri: f,
            externalResourceFunction: (uri) =>
                new Promise((resolve, reject) => {
                    fs.readFile(path.join(path.dirname(file), decodeURIComponent(uri)), (err, data) =>
                        err ? reject(err.toString()) : resolve(new Uint8Array(data)));
                }),
        });
        const issues = report.issues;
        console.log(`${f}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ${issues.numInfos} infos`);
        for (const m of issues.messages)
            if (m.severity <= 1) console.log(`  ${m.severity === 0 ? 'error' : 'warning'} ${m.code} ${m.pointer || ''}: ${m.message}`);
        errors += issues.numErrors;
    }
    console.log(`${files.length} assets, ${errors} errors`);
    return errors === 0 ? 0 : 1;
}

main().then((code) => process.exit(code), (e) => {
    console.log(String(e));
    process.exit(1);
});
