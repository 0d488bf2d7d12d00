// An independent SOAP client (the npm package "soap") built at run time from
// the WSDL the server publishes. One call per run:
//   node soap-client.js WSDL_URL OPERATION [ARG0] [FILE]
// prints the call's result as JSON (bytes as base64, as the WSDL types them)
// and exits 0, or prints the error and exits 1.
'use strict';
const fs = require('fs');
const soap = require('soap');

async function main() {
  const [wsdlUrl, operation, arg0, file] = process.argv.slice(2);
  const client = await soap.createClientAsync(wsdlUrl);
  const args = {};
  if (arg0 !== undefined) args.arg0 = Number(arg0);
  if (operation.startsWith('upload')) {
    args.arg1 = file ? fs.readFileSync(file).toString('base64') : Buffer.from([1, 2, 3]).toString('base64');
  }
  const [result] = await client[operation + 'Async'](args);
  process.stdout.write(JSON.stringify(result === null ? null : result.return) + '\n');
}

main().catch((error) => {
  process.stdout.write('error: ' + (error.body || error.message || error) + '\n');
  process.exit(1);
});
